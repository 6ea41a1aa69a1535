/*
 * Implements the two file signature schemes over an IFileReader. The trailer check finds a
 * fixed-size trailer before any attached certificate table and hashes the signed range with
 * SHA-256 through trailer::DigestSignedRange. It then checks that the trailer's RSA block recovers
 * the digest prefix followed by that hash. The legacy check finds a 132-byte record ending in its
 * magic, hashes everything before it with MD5, and accepts the first key whose signature recovers
 * exactly that digest. Each returns kAbsent only when its structure is not found.
 */
#include "trust/SignatureSchemes.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kReadBlock = 1 << 20;

bool ReadTrailer(IFileReader& file, const trailer::PeLayout& layout, uint64_t* offset,
                 trailer::Bytes* bytes) {
  // The trailer counts as present only when the bytes at the computed offset carry its head, tail
  // and version.
  return trailer::TrailerOffset(layout, file.Size(), offset) &&
         file.ReadAt(*offset, bytes->data(), bytes->size()) && trailer::IsTrailer(*bytes);
}

bool RecoversDigest(const RsaKeyLayout& key, const uint8_t* signature, size_t size,
                    const uint8_t* expected, size_t expectedSize) {
  std::vector<uint8_t> message;
  // The message limit is the expected size, so RsaRecoverType1 rejects longer messages and the
  // size check here rejects shorter ones.
  return RsaRecoverType1(key, signature, size, expectedSize, &message) &&
         message.size() == expectedSize &&
         std::memcmp(message.data(), expected, expectedSize) == 0;
}

}  // namespace

SchemeResult CheckTrailerSignature(IFileReader& file, const RsaKeyLayout& key) {
  trailer::PeLayout layout;
  // The result is not checked, so a file that is not a PE image still gets a trailer check with
  // the layout that ReadPeLayout reset.
  trailer::ReadPeLayout(file, &layout);
  uint64_t offset = 0;
  trailer::Bytes bytes;
  if (!ReadTrailer(file, layout, &offset, &bytes)) return SchemeResult::kAbsent;
  trailer::Digest digest;
  // Once a trailer is found, a read failure counts as kFailed, not kAbsent.
  if (!trailer::DigestSignedRange(file, layout, offset, &digest)) return SchemeResult::kFailed;
  uint8_t expected[trailer::kMessageSize];
  std::memcpy(expected, trailer::kDigestPrefix, sizeof(trailer::kDigestPrefix));
  std::memcpy(expected + sizeof(trailer::kDigestPrefix), digest.data(), digest.size());
  return RecoversDigest(key, bytes.data() + trailer::kBlockOffset, trailer::kBlockSize, expected,
                        sizeof(expected))
             ? SchemeResult::kVerified
             : SchemeResult::kFailed;
}

namespace legacy {

bool RecordOffset(IFileReader& file, uint64_t* offset) {
  trailer::PeLayout layout;
  trailer::ReadPeLayout(file, &layout);
  const uint64_t size = file.Size();
  const uint64_t certificates = trailer::AttachedCertificateSize(layout, size);
  // For example, a 10000-byte file with no certificate table puts the record at 9868 and reads the
  // magic at 9996.
  if (size < certificates + kRecordSize) return false;
  *offset = size - certificates - kRecordSize;
  uint8_t magic[4];
  return file.ReadAt(*offset + kSignatureSize, magic, 4) && std::memcmp(magic, kMagic, 4) == 0;
}

bool DigestBefore(IFileReader& file, uint64_t end, std::array<uint8_t, 16>* md5) {
  // The extra byte keeps the buffer non-empty when |end| is 0, in which case the loop hashes
  // nothing.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(kReadBlock, end + 1)));
  MD5_CTX ctx;
  MD5_Init(&ctx);
  for (uint64_t offset = 0; offset < end;) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(buffer.size(), end - offset));
    if (!file.ReadAt(offset, buffer.data(), length)) return false;
    MD5_Update(&ctx, buffer.data(), length);
    offset += length;
  }
  MD5_Final(md5->data(), &ctx);
  return true;
}

}  // namespace legacy

SchemeResult CheckLegacySignature(IFileReader& file, const RsaKeyLayout* keys, size_t keyCount) {
  uint64_t offset = 0;
  if (!legacy::RecordOffset(file, &offset)) return SchemeResult::kAbsent;
  uint8_t signature[legacy::kSignatureSize];
  std::array<uint8_t, 16> md5;
  if (!file.ReadAt(offset, signature, sizeof(signature)) ||
      !legacy::DigestBefore(file, offset, &md5)) {
    return SchemeResult::kFailed;
  }
  // Keys are tried in order. A key whose modulus is shorter than the 128-byte signature fails
  // inside the RSA step, and the next key is tried.
  for (size_t i = 0; i < keyCount; ++i) {
    if (RecoversDigest(keys[i], signature, sizeof(signature), md5.data(), md5.size())) {
      return SchemeResult::kVerified;
    }
  }
  return SchemeResult::kFailed;
}
