// Seeded mutants of signed files, checked from disk as the installer checks
// them: a mutant is accepted only when every change lies where the
// signature does not reach (a program's checksum field and certificate
// entry, the letter case of a descriptor's signature digits).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "trust/DescriptorSignature.h"
#include "trust/FileSignature.h"
#include "trust/SignatureTrailer.h"
#include "tests/support/SeededMutations.h"
#include "tests/support/TestFiles.h"
#include "tests/trust/TrustTestSupport.h"

namespace {

using testfiles::Bytes;

constexpr uint32_t kSeed = 20261213;
constexpr uint32_t kProgramMutants = 400;  // for each signed program
constexpr uint32_t kDescriptorMutants = 1500;
// The descriptor's signature block: head and selector, then the digits.
constexpr size_t kDescriptorBlock = 286;
constexpr size_t kDescriptorDigitsAt = 30;

using trusttest::Fixture;
using trusttest::LayoutOf;

// Whether |mutant| differs from |original| only in the fields the
// signature leaves out.
bool OnlyUncoveredChanged(const Bytes& original, const Bytes& mutant, const trailer::PeLayout& layout) {
  if (original.size() != mutant.size()) return false;
  for (size_t i = 0; i < original.size(); ++i) {
    if (original[i] == mutant[i]) continue;
    const bool checksum = i >= layout.checksumOffset && i < layout.checksumOffset + 4;
    const bool certEntry = i >= layout.certEntryOffset && i < layout.certEntryOffset + 8;
    if (!checksum && !certEntry) return false;
  }
  return true;
}

TEST(HostileSignedFiles, ProgramMutantsPassOnlyWhenTheSignedRangeIsUntouched) {
  testfiles::CTempFolder temp;
  const std::wstring copy = temp.File(L"setup.exe");
  seeded::CRandom random(kSeed);
  for (const wchar_t* name : {L"trailer_signed.exe", L"legacy_signed.exe"}) {
    const Bytes original = testfiles::Read(Fixture(name));
    const trailer::PeLayout layout = LayoutOf(original);
    ASSERT_TRUE(layout.isPe);
    int accepted = 0;
    for (uint32_t i = 0; i < kProgramMutants; ++i) {
      const Bytes mutant = seeded::Mutate(original, random);
      testfiles::Write(copy, mutant);
      const SignatureVerdict verdict = VerifyFileSignature(copy);
      if (!IsFileSignedByMaker(copy)) continue;
      ++accepted;
      EXPECT_TRUE(verdict.Verified()) << i;
      EXPECT_TRUE(OnlyUncoveredChanged(original, mutant, layout)) << testing::PrintToString(std::wstring(name))
                                                                  << " mutant " << i;
    }
    std::printf("%ls: %u mutants, %d accepted\n", name, kProgramMutants, accepted);
  }
}

// |bytes| with the signature digits in lower case.
Bytes DigitsLowered(Bytes bytes) {
  if (bytes.size() < kDescriptorBlock) return bytes;
  for (size_t i = bytes.size() - kDescriptorBlock + kDescriptorDigitsAt; i < bytes.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(std::tolower(bytes[i]));
  }
  return bytes;
}

TEST(HostileSignedFiles, DescriptorMutantsVerifyOnlyWhenOnlyTheDigitCaseChanged) {
  testfiles::CTempFolder temp;
  const std::wstring copy = temp.File(L"Setup.ini");
  seeded::CRandom random(kSeed);
  const Bytes original = testfiles::Read(Fixture(L"key1_sel1.ini"));
  int verified = 0;
  for (uint32_t i = 0; i < kDescriptorMutants; ++i) {
    const Bytes mutant = seeded::Mutate(original, random);
    testfiles::Write(copy, mutant);
    if (CheckSignedDescriptor(copy) != DescriptorVerdict::kVerified) continue;
    ++verified;
    EXPECT_TRUE(DigitsLowered(mutant) == DigitsLowered(original)) << "mutant " << i;
  }
  std::printf("descriptor: %u mutants, %d verified\n", kDescriptorMutants, verified);
}

}  // namespace
