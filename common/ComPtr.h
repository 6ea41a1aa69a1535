#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

// Owns one reference to a COM interface.
template <typename T>
class CComPtr {
 public:
  CComPtr() = default;
  ~CComPtr() { Reset(); }
  CComPtr(const CComPtr&) = delete;
  CComPtr& operator=(const CComPtr&) = delete;
  CComPtr(CComPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  CComPtr& operator=(CComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      ptr_ = other.ptr_;
      other.ptr_ = nullptr;
    }
    return *this;
  }

  T* operator->() const { return ptr_; }
  T* Get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // The address to hand to a creating call; releases what was held.
  T** Receive() {
    Reset();
    return &ptr_;
  }
  void Reset() {
    if (ptr_) ptr_->Release();
    ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
};

// COM initialised (apartment model) for the scope's lifetime.
class CComScope {
 public:
  CComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~CComScope() {
    if (ok_) CoUninitialize();
  }
  CComScope(const CComScope&) = delete;
  CComScope& operator=(const CComScope&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

// Owns a BSTR.
class CBstr {
 public:
  explicit CBstr(const std::wstring& text)
      : bstr_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~CBstr() { SysFreeString(bstr_); }
  CBstr(const CBstr&) = delete;
  CBstr& operator=(const CBstr&) = delete;
  BSTR Get() const { return bstr_; }

 private:
  BSTR bstr_;
};
