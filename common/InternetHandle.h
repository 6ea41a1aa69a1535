/*
 * Adapts WinINet handles to the scoped-handle template: null means none, and InternetCloseHandle
 * releases one.
 */
#pragma once

#include <windows.h>
#include <wininet.h>

#include "common/ScopedHandle.h"

// A WinINet handle (session, connection or request).
struct InternetHandleTraits {
  using Type = HINTERNET;
  static HINTERNET None() { return nullptr; }
  static bool IsValid(HINTERNET handle) { return handle != nullptr; }
  static void Close(HINTERNET handle) { InternetCloseHandle(handle); }
};

using CInternetHandle = CScopedHandle<InternetHandleTraits>;
