#pragma once

#include <windows.h>

// Owns a GDI object (font, brush, pen, bitmap, region).
template <typename T>
class CGdiObject {
 public:
  explicit CGdiObject(T handle = nullptr) : handle_(handle) {}
  ~CGdiObject() {
    if (handle_) DeleteObject(handle_);
  }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  T Get() const { return handle_; }

 private:
  T handle_;
};
