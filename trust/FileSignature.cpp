/*
 * Picks and runs the maker-signature scheme for one file. The path and handle overloads wrap the
 * file in a CWin32FileReader and defer to the reader overload. That overload tries the trailer
 * scheme, then the embedded resource record, then the legacy scheme with four keys, and stops at
 * the first one found. IsMakerVerdict then decides whether a verdict is good enough for the
 * installer.
 */
#include "trust/FileSignature.h"

#include <iterator>

#include "MakerKeys.h"
#include "trust/EmbeddedSignature.h"
#include "trust/SignatureSchemes.h"
#include "trust/Win32FileReader.h"

namespace {

SignatureVerdict Verdict(SchemeResult result, int kind) {
  // Only kVerified becomes 3, and kFailed becomes 1; the callers here never pass kAbsent.
  return SignatureVerdict{result == SchemeResult::kVerified ? 3 : 1, kind};
}

SchemeResult CheckLegacy(IFileReader& file) {
  const RsaKeyLayout keys[] = {
      {maker_keys::kLegacy0, sizeof(maker_keys::kLegacy0)},
      {maker_keys::kLegacy1, sizeof(maker_keys::kLegacy1)},
      {maker_keys::kLegacy2, sizeof(maker_keys::kLegacy2)},
      {maker_keys::kLegacy3, sizeof(maker_keys::kLegacy3)},
  };
  return CheckLegacySignature(file, keys, std::size(keys));
}

}  // namespace

SignatureVerdict VerifyFileSignature(const std::wstring& path) {
  CWin32FileReader file;
  if (!file.Open(path)) return SignatureVerdict{};
  return VerifyFileSignature(file, path);
}

SignatureVerdict VerifyFileSignature(HANDLE held, const std::wstring& path) {
  CWin32FileReader file;
  if (!file.Attach(held)) return SignatureVerdict{};
  return VerifyFileSignature(file, path);
}

SignatureVerdict VerifyFileSignature(IFileReader& file, const std::wstring& path) {
  const RsaKeyLayout trailerKey{maker_keys::kTrailer, sizeof(maker_keys::kTrailer)};
  const SchemeResult trailer = CheckTrailerSignature(file, trailerKey);
  // A trailer that fails also ends the search, so a file with a trailer never falls back to a
  // later scheme.
  if (trailer != SchemeResult::kAbsent) return Verdict(trailer, kSignatureKindTrailer);
  // A record in the resources is recognised but never verified: the
  // installer carries no certificate chain to judge it by.
  if (HasEmbeddedSignatureRecord(path)) return SignatureVerdict{1, kSignatureKindEmbedded};
  const SchemeResult legacy = CheckLegacy(file);
  if (legacy != SchemeResult::kAbsent) return Verdict(legacy, kSignatureKindLegacy);
  return SignatureVerdict{};
}

bool IsMakerVerdict(const SignatureVerdict& verdict) {
  // Among the verdicts VerifyFileSignature produces, only a verified trailer passes: embedded
  // records always carry result 1, and legacy is excluded by kind.
  return verdict.Verified() && verdict.kind != kSignatureKindNone &&
         verdict.kind != kSignatureKindLegacy;
}

bool IsFileSignedByMaker(const std::wstring& path) {
  return IsMakerVerdict(VerifyFileSignature(path));
}
