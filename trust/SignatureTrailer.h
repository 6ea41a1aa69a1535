#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "trust/FileReader.h"

// The maker's 664-byte signature trailer: written after the last section of
// a file and before its attached certificate table (at the end when there is
// none). Its 512-byte block holds an RSA signature of the file's SHA-256.
namespace trailer {

inline constexpr size_t kSize = 664;
inline constexpr size_t kNameOffset = 4;
inline constexpr size_t kNameBytes = 128;
inline constexpr size_t kVersionOffset = 132;
inline constexpr size_t kTimeOffset = 136;
inline constexpr size_t kBlockOffset = 144;
inline constexpr size_t kBlockSize = 512;
inline constexpr uint16_t kVersion = 1;
// What the signature block's RSA operation must recover: this prefix, then
// the 32-byte digest.
inline constexpr uint8_t kDigestPrefix[15] = {0x30, 0x2D, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E,
                                              0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x20};
inline constexpr size_t kMessageSize = sizeof(kDigestPrefix) + 32;

using Bytes = std::array<uint8_t, kSize>;
using Digest = std::array<uint8_t, 32>;

// Where a PE file keeps the fields the digest leaves out, and its attached
// certificate table. |isPe| is false for any other file.
struct PeLayout {
  bool isPe = false;
  uint64_t checksumOffset = 0;   // 4 bytes
  uint64_t certEntryOffset = 0;  // 8 bytes: certificate table's directory entry
  uint32_t certTableOffset = 0;
  uint32_t certTableSize = 0;
  uint64_t endOfSections = 0;    // end of the last section's raw data
};

bool ReadPeLayout(IFileReader& file, PeLayout* layout);

// Size of the certificate table attached at the end of the file, 0 when none
// or when the directory entry names anything but a table that runs exactly
// to the end of the file.
uint64_t AttachedCertificateSize(const PeLayout& layout, uint64_t fileSize);

// Offset where a trailer would start: file size less the certificate table
// less 664; false when the file is too short.
bool TrailerOffset(const PeLayout& layout, uint64_t fileSize, uint64_t* offset);

// Magic "olWc" at the start, "=82b" at the end and version 1.
bool IsTrailer(const Bytes& bytes);

// A trailer for |fileName| (UTF-16, up to 63 characters) with an empty
// signature block.
Bytes MakeTrailer(const std::u16string& fileName, uint32_t signingTime);

// SHA-256 of the file up to the trailer's end, with the PE checksum field,
// the certificate-table entry and the trailer's signature block read as
// zero bytes.
bool DigestSignedRange(IFileReader& file, const PeLayout& layout, uint64_t trailerOffset,
                       Digest* digest);

}  // namespace trailer
