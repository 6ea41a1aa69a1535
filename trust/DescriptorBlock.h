#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "trust/RsaPublicKey.h"

// The signature block at the very end of a signed descriptor: a profile
// section "[Orvsigndata]" whose "sign" value holds the key selector (4 bytes)
// and the RSA signature (128 bytes) as hexadecimal digits. The signed range
// is everything but the 256 signature digits; the signature frames the bare
// 16-byte MD5 of that range.
// The verdict on a signed descriptor. The numbers are the ones the
// descriptor's readers have always used.
enum class DescriptorVerdict : int {
  kUnreadable = 0,  // the file cannot be opened or read, or has no block
  kRefused = 1,     // the block was read but the signature does not verify
  kVerified = 3,
};

namespace descriptor_block {

inline constexpr size_t kBlockSize = 286;
inline constexpr size_t kSignatureDigits = 256;
inline constexpr size_t kDecodedSize = 132;
inline constexpr size_t kSignatureSize = 128;
inline constexpr char kHead[] = "\r\n[Orvsigndata]\r\nsign=";
inline constexpr size_t kHeadSize = sizeof(kHead) - 1;

using Decoded = std::array<uint8_t, kDecodedSize>;

// Decodes digit pairs after the head; decoding stops at the first pair with
// a character that is not a hexadecimal digit, the rest stays zero.
Decoded Decode(const uint8_t* block);

// The selector read as a 32-bit little-endian number.
uint32_t Selector(const Decoded& decoded);

// kVerified when the decoded block's signature, made with the key the
// selector names (0 or 1), recovers exactly |md5|; kRefused otherwise.
DescriptorVerdict CheckSignature(const Decoded& decoded, const uint8_t* md5, const RsaKeyLayout& key0,
                   const RsaKeyLayout& key1);

// The block text for a selector and a 128-byte signature (upper-case digits).
std::string Encode(uint32_t selector, const uint8_t* signature);

}  // namespace descriptor_block
