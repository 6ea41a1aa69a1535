#pragma once

#include <windows.h>

#include <utility>

// Owns a module handle from LoadLibrary or LoadLibraryEx.
class CModule {
 public:
  explicit CModule(HMODULE module = nullptr) : module_(module) {}
  ~CModule() { Reset(); }
  CModule(CModule&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
  CModule& operator=(CModule&& other) noexcept {
    if (this != &other) {
      Reset();
      module_ = std::exchange(other.module_, nullptr);
    }
    return *this;
  }
  CModule(const CModule&) = delete;
  CModule& operator=(const CModule&) = delete;

  HMODULE Get() const { return module_; }
  void Reset(HMODULE module = nullptr) {
    if (module_) FreeLibrary(module_);
    module_ = module;
  }

 private:
  HMODULE module_;
};
