#pragma once

#include <windows.h>

#include "common/ScopedHandle.h"

// A kernel handle; both null and INVALID_HANDLE_VALUE mean none.
struct KernelHandleTraits {
  using Type = HANDLE;
  static HANDLE None() { return nullptr; }
  static bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};

using CHandle = CScopedHandle<KernelHandleTraits>;
