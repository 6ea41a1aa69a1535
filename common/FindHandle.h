/*
 * Wraps a FindFirstFileW search over a folder's entries in a scoped handle that closes with
 * FindClose. The constructor fills in the first entry and Next fills in each later one.
 */
#pragma once

#include <windows.h>

#include <string>

#include "common/ScopedHandle.h"

// A FindFirstFile search; INVALID_HANDLE_VALUE means none.
struct FindHandleTraits {
  using Type = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { FindClose(handle); }
};

// A search over every entry of |folder|.
class CFindHandle {
 public:
  CFindHandle(const std::wstring& folder, WIN32_FIND_DATAW& found)
      : handle_(FindFirstFileW((folder + L"\\*").c_str(), &found)) {}
  bool Valid() const { return handle_.Valid(); }
  bool Next(WIN32_FIND_DATAW& found) const { return FindNextFileW(handle_.Get(), &found) != FALSE; }

 private:
  CScopedHandle<FindHandleTraits> handle_;
};
