#pragma once

#include <windows.h>

#include <utility>

// Owns a kernel handle; both null and INVALID_HANDLE_VALUE mean none.
class CHandle {
 public:
  explicit CHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~CHandle() { Reset(); }
  CHandle(CHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CHandle& operator=(CHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  CHandle(const CHandle&) = delete;
  CHandle& operator=(const CHandle&) = delete;

  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle = nullptr) {
    if (Valid()) CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE Release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_;
};
