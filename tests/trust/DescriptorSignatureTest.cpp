/*
 * Checks CheckSignedDescriptor and VerifySignedDescriptor against fixture descriptors and against
 * edited copies of one signed fixture. The fixtures show that the signed block is the file's last
 * 286 bytes: a head and a selector, then signature digits from offset 30 of the block. The
 * SignedDescriptor fixture rewrites a temporary Setup.ini before each verdict, so every edit is
 * checked from disk. The edits separate bytes covered by the signature (kRefused) from bytes that
 * break the block's form (kUnreadable).
 */
#include "trust/DescriptorSignature.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/support/TestFiles.h"
#include "tests/trust/TrustTestSupport.h"

namespace {

using testfiles::Bytes;

using trusttest::Fixture;

struct VerdictCase {
  const wchar_t* name;
  DescriptorVerdict verdict;
};

TEST(DescriptorSignature, VerdictsOfTheFixtures) {
  const VerdictCase cases[] = {
      {L"key0_sel0.ini", DescriptorVerdict::kVerified},
      {L"key1_sel1.ini", DescriptorVerdict::kVerified},
      {L"blockonly.ini", DescriptorVerdict::kVerified},     // a 286-byte file: the signed range is head and selector
      {L"key1_as_sel0.ini", DescriptorVerdict::kRefused},  // the selector names the other key
      {L"key0_sel2.ini", DescriptorVerdict::kRefused},     // only selectors 0 and 1 exist
      {L"digestinfo.ini", DescriptorVerdict::kRefused},    // the digest must be bare, not DigestInfo-wrapped
      {L"unsigned.ini", DescriptorVerdict::kUnreadable},
      {L"missing.ini", DescriptorVerdict::kUnreadable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckSignedDescriptor(Fixture(c.name)), c.verdict) << c.name;
    // VerifySignedDescriptor is the boolean form and is true exactly when the three-way check
    // gives kVerified.
    EXPECT_EQ(VerifySignedDescriptor(Fixture(c.name)), c.verdict == DescriptorVerdict::kVerified) << c.name;
  }
  // Pins the fixture's size so that the blockonly case really is a block with no body in front of
  // it.
  EXPECT_EQ(testfiles::Read(Fixture(L"blockonly.ini")).size(), 286u);
}

class SignedDescriptor : public testing::Test {
 protected:
  DescriptorVerdict VerdictOf(const Bytes& bytes) {
    testfiles::Write(copy_, bytes);
    return CheckSignedDescriptor(copy_);
  }
  Bytes Changed(size_t offset, uint8_t value) const {
    Bytes bytes = original_;
    bytes[offset] = value;
    return bytes;
  }
  // The block is the file's last 286 bytes, so it starts at size - 286; for a 1000-byte copy that
  // is offset 714.
  size_t BlockStart() const { return original_.size() - 286; }

  testfiles::CTempFolder temp_;
  std::wstring copy_ = temp_.File(L"Setup.ini");
  Bytes original_ = testfiles::Read(Fixture(L"key1_sel1.ini"));
};

TEST_F(SignedDescriptor, ChangesInsideTheSignedRangeFail) {
  ASSERT_EQ(VerdictOf(original_), DescriptorVerdict::kVerified);
  EXPECT_EQ(VerdictOf(Changed(0, '#')), DescriptorVerdict::kRefused);                    // body
  EXPECT_EQ(VerdictOf(Changed(BlockStart() - 1, 'x')), DescriptorVerdict::kRefused);     // last body byte
  // Offset 29 is in the selector, just before the digits begin at 30. The selector is covered, so
  // the verdict is refused rather than unreadable.
  EXPECT_EQ(VerdictOf(Changed(BlockStart() + 29, '1')), DescriptorVerdict::kRefused);    // selector digit: 01000001
  // A damaged head makes the block unrecognised, so the verdict drops to kUnreadable instead of
  // kRefused as it does for the body or the selector.
  EXPECT_EQ(VerdictOf(Changed(BlockStart() + 3, 'o')), DescriptorVerdict::kUnreadable);     // block head, case-sensitive
}

TEST_F(SignedDescriptor, SignatureDigitsDecodeInEitherCase) {
  Bytes lower = original_;
  // Lowers everything from offset 30 of the block to the file's end, which means every signature
  // digit and nothing in the signed range.
  for (size_t i = BlockStart() + 30; i < lower.size(); ++i) {
    lower[i] = static_cast<uint8_t>(std::tolower(lower[i]));
  }
  EXPECT_EQ(VerdictOf(lower), DescriptorVerdict::kVerified);
  const size_t digit = BlockStart() + 100;
  // Offset 100 of the block is a digit. Swapping it ('0' becomes '1', anything else becomes '0')
  // changes the decoded signature, which then fails.
  EXPECT_EQ(VerdictOf(Changed(digit, original_[digit] == '0' ? '1' : '0')), DescriptorVerdict::kRefused);
  EXPECT_EQ(VerdictOf(Changed(digit, 'g')), DescriptorVerdict::kRefused);  // decoding stops, the rest stays zero
}

TEST_F(SignedDescriptor, NothingMayFollowTheBlock) {
  Bytes withLineBreak = original_;
  withLineBreak.push_back('\r');
  withLineBreak.push_back('\n');
  // The block must end the file exactly. With two more bytes the block is looked for two bytes too
  // late and is not found.
  EXPECT_EQ(VerdictOf(withLineBreak), DescriptorVerdict::kUnreadable);
}

TEST_F(SignedDescriptor, ShortAndEmptyFilesHaveNoBlock) {
  // 285 bytes are one short of a block, and dropping the last byte shifts the block by one; both
  // cases, like an empty file, give kUnreadable.
  EXPECT_EQ(VerdictOf(Bytes(original_.end() - 285, original_.end())), DescriptorVerdict::kUnreadable);
  EXPECT_EQ(VerdictOf(Bytes(original_.begin(), original_.end() - 1)), DescriptorVerdict::kUnreadable);
  EXPECT_EQ(VerdictOf(Bytes()), DescriptorVerdict::kUnreadable);
}

}  // namespace
