#pragma once

#include <array>
#include <cstdint>

#include "trust/FileReader.h"
#include "trust/RsaPublicKey.h"
#include "trust/SignatureTrailer.h"

enum class SchemeResult { kAbsent, kFailed, kVerified };

// The trailer scheme: present when the trailer sits before the attached
// certificate table; verified when its block recovers the digest prefix and
// the SHA-256 of the signed range.
SchemeResult CheckTrailerSignature(IFileReader& file, const RsaKeyLayout& key);

// The legacy scheme: a 132-byte record at the end of the file (before an
// attached certificate table): a 128-byte RSA signature, then the magic
// "OLS1". The signature frames the bare 16-byte MD5 of every byte before the
// record; any of the legacy keys may have made it.
namespace legacy {
inline constexpr size_t kSignatureSize = 128;
inline constexpr size_t kRecordSize = kSignatureSize + 4;
inline constexpr uint8_t kMagic[4] = {'O', 'L', 'S', '1'};

bool RecordOffset(IFileReader& file, uint64_t* offset);
bool DigestBefore(IFileReader& file, uint64_t end, std::array<uint8_t, 16>* md5);
}  // namespace legacy

SchemeResult CheckLegacySignature(IFileReader& file, const RsaKeyLayout* keys, size_t keyCount);
