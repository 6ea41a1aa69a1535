/*
 * Judges a signed descriptor by its last 286 bytes. The path and handle overloads only open the
 * file and pass it to the COrvSimpleFile overload. That overload checks that the tail starts with
 * the block head, decodes the block, hashes the signed range and hands both to
 * descriptor_block::CheckSignature with the two descriptor keys. Reading problems give
 * kUnreadable; a block that reads but does not verify gives kRefused.
 */
#include "trust/DescriptorSignature.h"

#include <cstring>

#include "MakerKeys.h"
#include "trust/DescriptorBlock.h"
#include "trust/OrvSimpleFile.h"

namespace {

namespace db = descriptor_block;

bool ReadBlock(COrvSimpleFile& file, uint8_t* block) {
  // A file shorter than the block cannot end with one, and this check also keeps the seek below
  // from reaching before the file's start.
  if (file.Size() < static_cast<int64_t>(db::kBlockSize)) return false;
  if (file.Seek(-static_cast<int64_t>(db::kBlockSize), COrvSimpleFile::kEnd) < 0) return false;
  if (file.Read(block, db::kBlockSize) != static_cast<int64_t>(db::kBlockSize)) return false;
  return std::memcmp(block, db::kHead, db::kHeadSize) == 0;
}

}  // namespace

DescriptorVerdict CheckSignedDescriptor(const std::wstring& path) {
  COrvSimpleFile file;
  if (!file.Open(path)) return DescriptorVerdict::kUnreadable;
  return CheckSignedDescriptor(file);
}

DescriptorVerdict CheckSignedDescriptor(HANDLE held, const std::wstring& path) {
  COrvSimpleFile file;
  if (!file.OpenDuplicate(held, path)) return DescriptorVerdict::kUnreadable;
  return CheckSignedDescriptor(file);
}

DescriptorVerdict CheckSignedDescriptor(COrvSimpleFile& file) {
  uint8_t block[db::kBlockSize];
  if (!ReadBlock(file, block)) return DescriptorVerdict::kUnreadable;
  const db::Decoded decoded = db::Decode(block);
  std::array<uint8_t, 16> md5;
  // The signed range stops 256 bytes before the end. The head and the eight selector digits are
  // therefore hashed along with the body, and only the signature digits are left out.
  if (!file.Digest(file.Size() - static_cast<int64_t>(db::kSignatureDigits), &md5)) return DescriptorVerdict::kUnreadable;
  // The file is released before the RSA step, which needs only the decoded block and the digest.
  file.Close();
  const RsaKeyLayout key0{maker_keys::kDescriptor0, sizeof(maker_keys::kDescriptor0)};
  const RsaKeyLayout key1{maker_keys::kDescriptor1, sizeof(maker_keys::kDescriptor1)};
  return db::CheckSignature(decoded, md5.data(), key0, key1);
}

bool VerifySignedDescriptor(const std::wstring& path) { return CheckSignedDescriptor(path) == DescriptorVerdict::kVerified; }
