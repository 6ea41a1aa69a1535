/*
 * Reads the PE header fields that the trailer and legacy schemes need, places the trailer, builds
 * it, and hashes the range it signs. ReadPeLayout gives the certificate directory, the checksum
 * position and the raw end of sections. AttachedCertificateSize and TrailerOffset use that layout
 * to place the trailer just before a certificate table that ends the file. DigestSignedRange
 * hashes the file from byte 0 to the trailer's end, with the signature block, the checksum and the
 * certificate entry zeroed. MakeTrailer writes the head, name, version, time and tail that
 * IsTrailer checks.
 */
#include "trust/SignatureTrailer.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "trust/ByteOrder.h"

namespace trailer {
namespace {

constexpr uint8_t kHead[4] = {'o', 'l', 'W', 'c'};
constexpr uint8_t kTail[4] = {'=', '8', '2', 'b'};
constexpr size_t kReadBlock = 1 << 20;
// A PE header offset beyond 64 MiB is refused.
constexpr uint32_t kMaxHeaderOffset = 64 * 1024 * 1024;

struct Range {
  uint64_t begin;
  uint64_t size;
};

// Zeroes the part of |range| that falls into the buffer read at |offset|.
void ZeroOverlap(uint8_t* buffer, uint64_t offset, size_t length, const Range& range) {
  // For example, a buffer read at 1048576 with length 1048576 and a range at 1048570 of size 10
  // give begin 1048576 and end 1048580, so the first 4 bytes are zeroed. A range outside the
  // buffer leaves begin not below end, and nothing changes.
  const uint64_t begin = std::max(offset, range.begin);
  const uint64_t end = std::min(offset + length, range.begin + range.size);
  if (begin < end) std::memset(buffer + (begin - offset), 0, static_cast<size_t>(end - begin));
}

bool ReadSectionsEnd(IFileReader& file, uint64_t sectionTable, unsigned count, uint64_t* end) {
  *end = 0;
  for (unsigned i = 0; i < count; ++i) {
    uint8_t section[40];
    if (!file.ReadAt(sectionTable + 40ull * i, section, sizeof(section))) return false;
    // Section headers are 40 bytes each, with SizeOfRawData at 16 and PointerToRawData at 20.
    // Sections with no raw data do not extend the end.
    const uint32_t rawSize = ReadLe32(section + 16);
    const uint32_t rawOffset = ReadLe32(section + 20);
    if (rawSize != 0) *end = std::max<uint64_t>(*end, uint64_t{rawOffset} + rawSize);
  }
  return true;
}

}  // namespace

bool ReadPeLayout(IFileReader& file, PeLayout* layout) {
  *layout = PeLayout{};
  uint8_t dos[64];
  if (!file.ReadAt(0, dos, sizeof(dos)) || dos[0] != 'M' || dos[1] != 'Z') return false;
  // e_lfanew at 0x3C gives the file offset of the PE signature.
  const uint32_t peOffset = ReadLe32(dos + 0x3C);
  if (peOffset > kMaxHeaderOffset) return false;
  // The read covers 24 bytes of signature and file header plus 112 bytes of optional header. That
  // reaches the directory count of either format; for PE32+ the count sits at bytes 132 to 135.
  uint8_t head[24 + 112];
  if (!file.ReadAt(peOffset, head, sizeof(head))) return false;
  if (std::memcmp(head, "PE\0\0", 4) != 0) return false;
  // NumberOfSections is at 6 and SizeOfOptionalHeader at 20, both counted from the signature.
  const unsigned sections = ReadLe16(head + 6);
  const unsigned optionalSize = ReadLe16(head + 20);
  const uint16_t magic = ReadLe16(head + 24);
  if (magic != 0x10B && magic != 0x20B) return false;
  // 0x10B is PE32 and 0x20B is PE32+. Their data directories start at 96 and 112 in the optional
  // header, with the directory count in the four bytes before them.
  const size_t directories = magic == 0x10B ? 96 : 112;
  const size_t countField = directories - 4;
  // The optional header must hold directories 0 to 4, and the count must be at least five, because
  // the certificate directory is entry 4 at directories + 32.
  if (optionalSize < directories + 5 * 8 || ReadLe32(head + 24 + countField) < 5) return false;
  const uint64_t optional = uint64_t{peOffset} + 24;
  uint8_t entry[8];
  if (!file.ReadAt(optional + directories + 4 * 8, entry, sizeof(entry))) return false;
  PeLayout found;
  // |layout| is written only after every read succeeds, so each early return leaves it reset.
  if (!ReadSectionsEnd(file, optional + optionalSize, sections, &found.endOfSections)) return false;
  found.isPe = true;
  // CheckSum lies 64 bytes into the optional header in both formats.
  found.checksumOffset = optional + 64;
  found.certEntryOffset = optional + directories + 4 * 8;
  // The certificate directory holds a file offset and a size, not an address in memory.
  found.certTableOffset = ReadLe32(entry);
  found.certTableSize = ReadLe32(entry + 4);
  *layout = found;
  return true;
}

uint64_t AttachedCertificateSize(const PeLayout& layout, uint64_t fileSize) {
  if (!layout.isPe || layout.certTableOffset == 0 || layout.certTableSize == 0) return 0;
  // The entry is not covered by any signature: a table that does not run
  // exactly to the end of the file is no table, or bytes appended after the
  // signature could hide behind it.
  if (uint64_t{layout.certTableOffset} + layout.certTableSize != fileSize) return 0;
  return layout.certTableSize;
}

bool TrailerOffset(const PeLayout& layout, uint64_t fileSize, uint64_t* offset) {
  const uint64_t certificates = AttachedCertificateSize(layout, fileSize);
  // The trailer sits immediately before the certificate table, or at the very end when there is
  // none; a file too short for it has no trailer.
  if (fileSize < certificates + kSize) return false;
  *offset = fileSize - certificates - kSize;
  return true;
}

bool IsTrailer(const Bytes& bytes) {
  return std::memcmp(bytes.data(), kHead, 4) == 0 &&
         std::memcmp(bytes.data() + kSize - 4, kTail, 4) == 0 &&
         ReadLe16(bytes.data() + kVersionOffset) == kVersion;
}

Bytes MakeTrailer(const std::u16string& fileName, uint32_t signingTime) {
  Bytes bytes{};
  std::memcpy(bytes.data(), kHead, 4);
  // At most kNameBytes/2 - 1 characters are written into the zeroed bytes, so at least one zero
  // character follows the name.
  const size_t chars = std::min(fileName.size(), kNameBytes / 2 - 1);
  for (size_t i = 0; i < chars; ++i) WriteLe16(bytes.data() + kNameOffset + 2 * i, fileName[i]);
  WriteLe16(bytes.data() + kVersionOffset, kVersion);
  WriteLe32(bytes.data() + kTimeOffset, signingTime);
  std::memcpy(bytes.data() + kSize - 4, kTail, 4);
  return bytes;
}

bool DigestSignedRange(IFileReader& file, const PeLayout& layout, uint64_t trailerOffset,
                       Digest* digest) {
  // The block's own bytes are zeroed because the signature cannot cover itself. In a PE image, the
  // checksum and the certificate entry are zeroed too, since attaching a certificate table
  // rewrites them.
  std::vector<Range> zeroed = {{trailerOffset + kBlockOffset, kBlockSize}};
  if (layout.isPe) {
    zeroed.push_back({layout.checksumOffset, 4});
    zeroed.push_back({layout.certEntryOffset, 8});
  }
  // Everything after the trailer, such as an attached certificate table, lies outside the hashed
  // range.
  const uint64_t end = trailerOffset + kSize;
  // |end| is at least kSize, so the buffer is never empty.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(kReadBlock, end)));
  SHA256_CTX sha;
  SHA256_Init(&sha);
  for (uint64_t offset = 0; offset < end;) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(buffer.size(), end - offset));
    if (!file.ReadAt(offset, buffer.data(), length)) return false;
    for (const Range& range : zeroed) ZeroOverlap(buffer.data(), offset, length, range);
    SHA256_Update(&sha, buffer.data(), length);
    offset += length;
  }
  SHA256_Final(digest->data(), &sha);
  return true;
}

}  // namespace trailer
