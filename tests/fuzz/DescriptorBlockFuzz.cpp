// The signature block at the end of a signed descriptor (Setup.ini): the
// block is decoded and checked against the test keys as the descriptor
// check does, and re-encoding a decoded block must give it back.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cstring>

#include "FuzzInput.h"
#include "MakerKeys.h"
#include "trust/DescriptorBlock.h"

namespace db = descriptor_block;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < db::kBlockSize) return 0;
  const uint8_t* block = data + size - db::kBlockSize;
  const db::Decoded decoded = db::Decode(block);

  const std::string again = db::Encode(db::Selector(decoded), decoded.data() + 4);
  fuzz::Require(again.size() == db::kBlockSize);
  fuzz::Require(db::Decode(reinterpret_cast<const uint8_t*>(again.data())) == decoded);

  if (std::memcmp(block, db::kHead, db::kHeadSize) != 0) return 0;
  uint8_t md5[16];
  MD5(data, size - db::kSignatureDigits, md5);
  const RsaKeyLayout key0{maker_keys::kDescriptor0, sizeof(maker_keys::kDescriptor0)};
  const RsaKeyLayout key1{maker_keys::kDescriptor1, sizeof(maker_keys::kDescriptor1)};
  const DescriptorVerdict verdict = db::CheckSignature(decoded, md5, key0, key1);
  fuzz::Require(verdict == DescriptorVerdict::kVerified || verdict == DescriptorVerdict::kRefused);
  return 0;
}
