/*
 * Checks VerifyFileSignature and IsFileSignedByMaker on prepared fixtures, on edited copies of a
 * trailer-signed program and on the built installer. SignedCopy reads the fixture once and finds
 * its PE layout through LayoutOf. It writes each edited copy to a temporary file and verifies that
 * copy from disk. The edits map what the signature covers: every byte before the trailer except
 * the checksum field and the certificate entry, plus the trailer's own fields. A certificate table
 * may follow the trailer only when the entry places it exactly there and runs it to the file's
 * end.
 */
#include "trust/FileSignature.h"

#include <gtest/gtest.h>

#include "trust/ByteOrder.h"
#include "trust/SignatureTrailer.h"
#include "tests/support/TestFiles.h"
#include "tests/trust/TrustTestSupport.h"

namespace {

using testfiles::Bytes;

using trusttest::Fixture;
using trusttest::LayoutOf;

// result and kind are the raw SignatureVerdict numbers. In these fixtures result 3 goes with a
// verified file, 1 with a recognised signature that fails, and 0 with kind -1 when no signature is
// found.
struct FixtureCase {
  const wchar_t* name;
  int result;
  int kind;
  bool signedByMaker;
};

TEST(FileSignature, VerdictsOfTheFixtures) {
  const FixtureCase cases[] = {
      {L"trailer_signed.exe", 3, 4, true},
      {L"plain_signed.bin", 3, 4, true},     // trailers work on any file
      {L"legacy_signed.exe", 3, 3, false},   // verifies, refused by the check
      {L"foreign_legacy.exe", 1, 3, false},  // legacy record of an unknown key
      {L"embedded_record.exe", 1, 0, false}, // recognised, never verified
      {L"unsigned.exe", 0, -1, false},
      {L"missing.exe", 0, -1, false},
  };
  for (const auto& c : cases) {
    const SignatureVerdict verdict = VerifyFileSignature(Fixture(c.name));
    EXPECT_EQ(verdict.result, c.result) << c.name;
    EXPECT_EQ(verdict.kind, c.kind) << c.name;
    // IsFileSignedByMaker is stricter than a result of 3: the legacy fixture verifies yet is
    // refused, so only the trailer-kind fixtures pass here.
    EXPECT_EQ(IsFileSignedByMaker(Fixture(c.name)), c.signedByMaker) << c.name;
  }
}

class SignedCopy : public testing::Test {
 protected:
  void SetUp() override {
    original_ = testfiles::Read(Fixture(L"trailer_signed.exe"));
    layout_ = LayoutOf(original_);
    // Every later test relies on the checksum and certificate-entry offsets, so a non-PE fixture
    // stops the test here.
    ASSERT_TRUE(layout_.isPe);
  }
  SignatureVerdict VerdictOf(const Bytes& bytes) {
    testfiles::Write(copy_, bytes);
    return VerifyFileSignature(copy_);
  }
  Bytes Flipped(size_t offset) const {
    Bytes bytes = original_;
    // XOR with a nonzero mask always changes the byte, so each flipped copy differs from the
    // original at exactly |offset|.
    bytes[offset] ^= 0x5A;
    return bytes;
  }

  testfiles::CTempFolder temp_;
  std::wstring copy_ = temp_.File(L"copy.exe");
  Bytes original_;
  trailer::PeLayout layout_;
};

TEST_F(SignedCopy, AnyChangedByteBeforeTheTrailerFails) {
  const size_t trailerStart = original_.size() - trailer::kSize;
  // Samples every 211th byte before the trailer (0, 211, 422, ...) and skips the four checksum
  // bytes and eight certificate-entry bytes. Each sample must fail with kind 4: the trailer is
  // still found, but the signature no longer matches.
  for (size_t offset = 0; offset < trailerStart; offset += 211) {
    if (offset >= layout_.checksumOffset && offset < layout_.checksumOffset + 4) continue;
    if (offset >= layout_.certEntryOffset && offset < layout_.certEntryOffset + 8) continue;
    const SignatureVerdict verdict = VerdictOf(Flipped(offset));
    ASSERT_EQ(verdict.result, 1) << "offset " << offset;
    ASSERT_EQ(verdict.kind, 4) << "offset " << offset;
  }
  // Inside the trailer: the file name, the time and the signature count.
  for (size_t field : {trailer::kNameOffset, trailer::kTimeOffset, trailer::kBlockOffset + 300}) {
    // A failure at each of these offsets shows that the trailer's own fields are covered as well.
    EXPECT_EQ(VerdictOf(Flipped(trailerStart + field)).result, 1) << "trailer field " << field;
  }
}

TEST_F(SignedCopy, ChecksumFieldIsNotCovered) {
  // Offset +1 keeps the change inside the four-byte field that the signature skips.
  EXPECT_EQ(VerdictOf(Flipped(layout_.checksumOffset + 1)).result, 3);
}

TEST_F(SignedCopy, BrokenTrailerMagicOrVersionMeansNoTrailer) {
  const size_t trailerStart = original_.size() - trailer::kSize;
  // After a change to the trailer's first byte, its version byte or the file's last byte, the
  // trailer is no longer recognised. The file then counts as unsigned (0, -1), not as failed (1).
  for (size_t offset : {trailerStart, trailerStart + trailer::kVersionOffset, original_.size() - 1}) {
    const SignatureVerdict verdict = VerdictOf(Flipped(offset));
    EXPECT_EQ(verdict.result, 0) << offset;
    EXPECT_EQ(verdict.kind, -1) << offset;
  }
}

TEST_F(SignedCopy, TruncatedAndEmptyFilesAreUntrusted) {
  Bytes truncated(original_.begin(), original_.end() - 1);
  // A copy one byte short must not verify, whatever kind it reports. An empty file and a file one
  // byte smaller than a trailer have no room for one and give kind -1.
  EXPECT_FALSE(VerdictOf(truncated).Verified());
  EXPECT_EQ(VerdictOf(Bytes()).kind, -1);
  EXPECT_EQ(VerdictOf(Bytes(trailer::kSize - 1, 'x')).kind, -1);
}

// A certificate table attached after the trailer, as Authenticode adds it.
Bytes WithCertificateTable(Bytes bytes, const trailer::PeLayout& layout, size_t tableSize,
                           uint8_t fill) {
  // The table goes at the current end, right after the trailer. Its first eight bytes are the
  // length, revision 0x0200 and certificate type 0x0002 of a PE certificate entry. The PE
  // certificate directory entry is then pointed at it with offset and size.
  const size_t offset = bytes.size();
  Bytes table(tableSize, fill);
  WriteLe32(table.data(), static_cast<uint32_t>(tableSize));
  WriteLe16(table.data() + 4, 0x0200);
  WriteLe16(table.data() + 6, 0x0002);
  bytes.insert(bytes.end(), table.begin(), table.end());
  WriteLe32(bytes.data() + layout.certEntryOffset, static_cast<uint32_t>(offset));
  WriteLe32(bytes.data() + layout.certEntryOffset + 4, static_cast<uint32_t>(tableSize));
  return bytes;
}

TEST_F(SignedCopy, AttachedCertificateTableDoesNotChangeTheVerdict) {
  const Bytes appended = WithCertificateTable(original_, layout_, 64, 0x11);
  EXPECT_EQ(VerdictOf(appended).result, 3);
  // Cutting off the 64-byte table and attaching a 200-byte table of other content leaves only
  // uncovered bytes changed, so the result stays 3.
  Bytes replaced(appended.begin(), appended.end() - 64);
  replaced = WithCertificateTable(replaced, layout_, 200, 0x77);
  EXPECT_EQ(VerdictOf(replaced).result, 3);
  // The table itself is not covered, but what precedes it still is.
  Bytes tampered = replaced;
  // Changing an early, covered byte must still fail even with a valid-looking table attached.
  tampered[100] ^= 1;
  EXPECT_EQ(VerdictOf(tampered).result, 1);
}

// Bytes appended after the trailer, with a certificate-table entry stretched
// over them: the entry is not covered by the signature, so it must not be
// able to hide anything. The table has to begin where the trailer ends and
// run to the end of the file.
TEST_F(SignedCopy, CertificateEntryCannotHideAppendedBytes) {
  // end is where the trailer ends, which is where a genuine table would have to begin.
  const uint32_t end = static_cast<uint32_t>(original_.size());
  struct Forged {
    const char* what;
    uint32_t offset;
    uint32_t size;
  };
  const Forged cases[] = {
      {"entry inside the sections, sized like the appended bytes", 0x400, 256},
      {"entry at the trailer's end, stopping short of the file's end", end, 200},
      {"entry past the trailer's end, running to the file's end", end + 56, 200},
  };
  for (const Forged& c : cases) {
    Bytes bytes = original_;
    // 256 filler bytes follow the trailer in every case, and only the entry's placement differs.
    // None of the three entries starts at end and runs exactly to the file's end.
    bytes.insert(bytes.end(), 256, 0xCC);
    WriteLe32(bytes.data() + layout_.certEntryOffset, c.offset);
    WriteLe32(bytes.data() + layout_.certEntryOffset + 4, c.size);
    EXPECT_FALSE(VerdictOf(bytes).Verified()) << c.what;
    // IsFileSignedByMaker reads the copy that VerdictOf has just written.
    EXPECT_FALSE(IsFileSignedByMaker(copy_)) << c.what;
  }
}

TEST(FileSignature, BuiltInstallerIsMakerSignedUntilOneByteChanges) {
  // The installer executable sits two folders above the test binary, under a name fixed at build
  // time.
  const std::wstring installer = testfiles::Beside(L"..\\..\\" ORV_INSTALLER_EXE_NAME);
  const SignatureVerdict verdict = VerifyFileSignature(installer);
  EXPECT_EQ(verdict.result, 3);
  EXPECT_EQ(verdict.kind, 4);
  EXPECT_TRUE(IsFileSignedByMaker(installer));

  Bytes bytes = testfiles::Read(installer);
  // One bit flipped in the middle of the file is enough to lose the maker signature.
  bytes[bytes.size() / 2] ^= 1;
  testfiles::CTempFolder temp;
  testfiles::Write(temp.File(L"OrvEntInstaller.exe"), bytes);
  EXPECT_FALSE(IsFileSignedByMaker(temp.File(L"OrvEntInstaller.exe")));
}

}  // namespace
