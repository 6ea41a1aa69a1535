#pragma once

#include <windows.h>
#include <wininet.h>

// Owns a WinINet handle (session, connection or request).
class CInternetHandle {
 public:
  explicit CInternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
  ~CInternetHandle() {
    if (handle_) InternetCloseHandle(handle_);
  }
  CInternetHandle(const CInternetHandle&) = delete;
  CInternetHandle& operator=(const CInternetHandle&) = delete;
  HINTERNET Get() const { return handle_; }

 private:
  HINTERNET handle_;
};
