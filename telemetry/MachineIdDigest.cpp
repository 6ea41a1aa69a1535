#include "telemetry/MachineIdDigest.h"
#include "common/HexDigits.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxTextChars = 259;
constexpr std::size_t kBlockSize = 64;
constexpr std::size_t kLengthPosition = 56;

// An MD5 context that keeps its own copy of the block being filled, so
// that finalisation can run again on the same context.
class CMidContext {
 public:
  CMidContext() { MD5_Init(&context_); }

  void Update(const uint8_t* data, std::size_t size) {
    MD5_Update(&context_, data, size);
    for (std::size_t i = 0; i < size; ++i) {
      block_[count_ % kBlockSize] = data[i];
      ++count_;
    }
  }

  // Fills to the length position (raising the count), then compresses the
  // block's first 56 bytes with the saved bit count; the count stays.
  std::array<uint8_t, 16> Finalise() {
    const uint64_t bits = count_ * 8;
    const std::size_t position = count_ % kBlockSize;
    const std::size_t fill = position < kLengthPosition ? kLengthPosition - position
                                                        : kBlockSize + kLengthPosition - position;
    std::array<uint8_t, kBlockSize * 2> padding = {};
    padding[0] = 0x80;
    Update(padding.data(), fill);
    std::array<uint8_t, kBlockSize> last = {};
    std::memcpy(last.data(), block_.data(), kLengthPosition);
    for (std::size_t i = 0; i < 8; ++i) last[kLengthPosition + i] = static_cast<uint8_t>(bits >> (8 * i));
    MD5_Transform(&context_, last.data());
    return State();
  }

 private:
  std::array<uint8_t, 16> State() const {
    std::array<uint8_t, 16> digest = {};
    const MD5_LONG words[] = {context_.A, context_.B, context_.C, context_.D};
    for (std::size_t i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return digest;
  }

  MD5_CTX context_;
  std::array<uint8_t, kBlockSize> block_ = {};
  uint64_t count_ = 0;
};

std::string LowerHex(const std::array<uint8_t, 16>& bytes) {
  return HexDigits(bytes.data(), bytes.size(), HexCase::kLower);
}

}  // namespace

std::string MidDigest(const std::string& text) {
  const std::size_t length = strnlen(text.c_str(), kMaxTextChars);
  CMidContext context;
  context.Update(reinterpret_cast<const uint8_t*>(text.data()), length);
  context.Finalise();
  return LowerHex(context.Finalise());
}
