#pragma once

#include <utility>

// Owns one handle of a kind its Traits describe: the type, the value that
// means none, which values are handles at all, and how one is closed.
//   struct Traits {
//     using Type = ...;
//     static Type None();
//     static bool IsValid(Type handle);
//     static void Close(Type handle);
//   };
template <typename Traits>
class CScopedHandle {
 public:
  using Type = typename Traits::Type;

  explicit CScopedHandle(Type handle = Traits::None()) : handle_(handle) {}
  ~CScopedHandle() { Reset(); }
  CScopedHandle(CScopedHandle&& other) noexcept : handle_(other.Release()) {}
  CScopedHandle& operator=(CScopedHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  CScopedHandle(const CScopedHandle&) = delete;
  CScopedHandle& operator=(const CScopedHandle&) = delete;

  Type Get() const { return handle_; }
  bool Valid() const { return Traits::IsValid(handle_); }
  // Closes the handle held (if any) and holds |handle| instead.
  void Reset(Type handle = Traits::None()) {
    if (Traits::IsValid(handle_)) Traits::Close(handle_);
    handle_ = handle;
  }
  // Gives the handle up without closing it.
  Type Release() { return std::exchange(handle_, Traits::None()); }

 private:
  Type handle_;
};
