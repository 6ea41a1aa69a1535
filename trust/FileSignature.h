#pragma once

#include <windows.h>

#include <string>

#include "trust/FileReader.h"

// Signature kinds: 4 trailer, 3 legacy, 0 record embedded in the resources,
// -1 none found. Results: 0 or 1 not verified, 2 or 3 verified.
struct SignatureVerdict {
  int result = 0;
  int kind = -1;
  bool Verified() const { return result == 2 || result == 3; }
};

inline constexpr int kSignatureKindTrailer = 4;
inline constexpr int kSignatureKindLegacy = 3;
inline constexpr int kSignatureKindEmbedded = 0;
inline constexpr int kSignatureKindNone = -1;

// Verifies the file's maker signature. A trailer, when present, is the only
// scheme looked at; otherwise an embedded record, otherwise the legacy one.
SignatureVerdict VerifyFileSignature(const std::wstring& path);
// The same through |held|, a handle the caller keeps open while it uses the
// file (|path| names it, for the scheme that needs a path); and through any
// reader.
SignatureVerdict VerifyFileSignature(HANDLE held, const std::wstring& path);
SignatureVerdict VerifyFileSignature(IFileReader& file, const std::wstring& path);

// The check the installer applies before trusting a maker file: verified,
// by a known scheme other than the legacy one.
bool IsFileSignedByMaker(const std::wstring& path);
bool IsMakerVerdict(const SignatureVerdict& verdict);
