#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

// Helpers of the fuzz targets: the input read the way the installer meets
// it, and a check that ends the run as a finding.
namespace fuzz {

// UTF-16LE code units, as the installer's wide texts hold them (an odd last
// byte is dropped).
inline std::wstring WideText(const uint8_t* data, size_t size) {
  std::wstring text;
  text.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) {
    text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  }
  return text;
}

#ifdef ORV_FUZZ_REPLAY
// Replayed in the installer's own build: a broken invariant fails the test
// that fed the input.
struct BrokenInvariant : std::logic_error {
  BrokenInvariant() : std::logic_error("a fuzz target's invariant broke") {}
};
inline void Require(bool condition) {
  if (!condition) throw BrokenInvariant();
}
#else
// A broken invariant is a finding: libFuzzer keeps the input that made it.
inline void Require(bool condition) {
  if (!condition) std::abort();
}
#endif

// Consumes the input front to back: a byte at a time or a counted slice.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return size_ == 0 ? 0 : (--size_, *data_++); }
  std::string Bytes(size_t count) {
    if (count > size_) count = size_;
    std::string out(reinterpret_cast<const char*>(data_), count);
    data_ += count;
    size_ -= count;
    return out;
  }
  std::string Rest() { return Bytes(size_); }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace fuzz
