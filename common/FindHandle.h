#pragma once

#include <windows.h>

#include <string>

// Owns a FindFirstFile search over every entry of |folder|.
class CFindHandle {
 public:
  CFindHandle(const std::wstring& folder, WIN32_FIND_DATAW& found)
      : handle_(FindFirstFileW((folder + L"\\*").c_str(), &found)) {}
  ~CFindHandle() {
    if (Valid()) FindClose(handle_);
  }
  CFindHandle(const CFindHandle&) = delete;
  CFindHandle& operator=(const CFindHandle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Next(WIN32_FIND_DATAW& found) const { return FindNextFileW(handle_, &found) != FALSE; }

 private:
  HANDLE handle_;
};
