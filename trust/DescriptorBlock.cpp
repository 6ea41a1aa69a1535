/*
 * Reads and writes the signature block that ends a signed descriptor. Decode turns the hexadecimal
 * text after the head into 132 bytes, and Selector reads the first four of them as a key number.
 * CheckSignature runs the remaining 128 bytes through the chosen RSA key and compares the
 * recovered message with an MD5 that the caller computed over the signed range. Encode builds the
 * same text back from a selector and a signature.
 */
#include "trust/DescriptorBlock.h"

#include <cstring>
#include <vector>

#include "trust/ByteOrder.h"
#include "common/HexDigits.h"

namespace descriptor_block {
namespace {

// Gives the value of one hexadecimal digit in either letter case, or -1 for any other byte.
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Decoded Decode(const uint8_t* block) {
  Decoded decoded{};
  const uint8_t* digits = block + kHeadSize;
  for (size_t i = 0; i < kDecodedSize; ++i) {
    const int high = HexValue(digits[2 * i]);
    const int low = HexValue(digits[2 * i + 1]);
    if (high < 0 || low < 0) break;
    decoded[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return decoded;
}

uint32_t Selector(const Decoded& decoded) { return ReadLe32(decoded.data()); }

DescriptorVerdict CheckSignature(const Decoded& decoded, const uint8_t* md5, const RsaKeyLayout& key0,
                   const RsaKeyLayout& key1) {
  const uint32_t selector = Selector(decoded);
  if (selector > 1) return DescriptorVerdict::kRefused;
  const RsaKeyLayout& key = selector == 1 ? key1 : key0;
  // The key's modulus must span at least 128 bytes. For example, 1024 bits gives (1024+7)/8 = 128
  // and passes, while 1016 bits gives 127 and is refused before any arithmetic.
  if ((key.Bits() + 7) / 8 < kSignatureSize) return DescriptorVerdict::kRefused;
  std::vector<uint8_t> message;
  // The signature is the 128 bytes after the four selector bytes, and the recovered message may be
  // at most 16 bytes, the size of an MD5.
  if (!RsaRecoverType1(key, decoded.data() + 4, kSignatureSize, 16, &message)) {
    return DescriptorVerdict::kRefused;
  }
  return message.size() == 16 && std::memcmp(message.data(), md5, 16) == 0
             ? DescriptorVerdict::kVerified
             : DescriptorVerdict::kRefused;
}

std::string Encode(uint32_t selector, const uint8_t* signature) {
  uint8_t bytes[kDecodedSize];
  WriteLe32(bytes, selector);
  std::memcpy(bytes + 4, signature, kSignatureSize);
  return kHead + HexDigits(bytes, sizeof(bytes), HexCase::kUpper);
}

}  // namespace descriptor_block
