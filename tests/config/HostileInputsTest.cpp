// Seeded hostile command lines and descriptors (Setup.ini), read by the
// real system functions the installer uses: nothing crashes, a password
// never shows in the text a log may hold, and descriptor fields stay within
// the buffer the descriptor is read with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "config/CommandParser.h"
#include "config/Product.h"
#include "tests/support/SeededMutations.h"
#include "tests/support/TestFiles.h"

namespace {

// A fixed seed gives the same mutations on each run, so a failing index i can be replayed.
constexpr uint32_t kSeed = 20261213;
constexpr uint32_t kCommandLines = 5000;
constexpr uint32_t kDescriptors = 1500;
// Passed to Parse as the installer's own path; it carries no credential.
constexpr wchar_t kOwnPath[] = L"C:\\Users\\u\\Downloads\\OrvEntInstaller.exe";
// Stands for an account's password; it occurs once in a line.
constexpr wchar_t kSecret[] = L"Qz7-secret";

// Each line is random pieces with one credential switch carrying the password inserted at a random
// position, then more pieces appended.
TEST(HostileCommandLines, PasswordsNeverShowInTheLoggedForm) {
  const std::vector<std::wstring> pieces = {
      L" ", L"  ", L"\t", L"\"", L"\\", L"\\\"", L"\\\\\"", L"=", L"/", L"//", L"/S", L"/s",
      L"/D=", L"/log=", L"/USER=", L"/user=bob", L"/PASSWORD", L"/PasswordEnc=", L"/DOMAIN=corp",
      L"/url=http://127.0.0.1:18080/a b", L"C:\\Program Files\\Orv", L"\u4e2d\u6587", L"%TEMP%",
      L"^", L"&", L"|", L"'", L"\x1F", L"*", L"?", L"==",
  };
  const std::vector<std::wstring> credentialSwitches = {L"/PASSWORD=", L"/password=", L"/PASSWORDENC=",
                                                        L"/User=", L"/DOMAIN="};
  seeded::CRandom random(kSeed);
  int held = 0;
  for (uint32_t i = 0; i < kCommandLines; ++i) {
    std::wstring line = seeded::Joined(random, pieces, 10);
    std::wstring secret = random.Pick(credentialSwitches) + kSecret;
    // One line in three quotes the switch, so masking must also cover quoted values.
    if (random.OneIn(3)) secret = L"\"" + secret + L"\"";
    // Below(size + 1) allows the insertion at the very end of the line.
    line.insert(random.Below(static_cast<uint32_t>(line.size() + 1)), L" " + secret + L" ");
    line += seeded::Joined(random, pieces, 6);

    CCommandParser parser;
    parser.Parse(line, kOwnPath);
    bool secretHeld = false;
    for (const auto& [key, value] : parser.Entries()) {
      if (IsCredentialSwitch(key) && value.find(kSecret) != std::wstring::npos) secretHeld = true;
    }
    // Only lines where the parser really stored the password under a credential switch are
    // checked; surrounding quotes or backslashes can merge it into another token.
    if (!secretHeld) continue;
    ++held;
    EXPECT_EQ(MaskCredentials(line).find(kSecret), std::wstring::npos) << i;
    EXPECT_EQ(parser.ToMaskedString().find(kSecret), std::wstring::npos) << i;
    parser.RemoveCredentialSwitches();
    EXPECT_FALSE(parser.HasCredentialSwitch()) << i;
    EXPECT_EQ(parser.ToString().find(kSecret), std::wstring::npos) << i;
  }
  std::printf("command lines: %u, %d held the password in a credential switch\n", kCommandLines, held);
  // At least one held line is needed, or the masking checks would never have run.
  EXPECT_GT(held, 0);
}

// A well-formed descriptor with CRLF line ends, holding both sections the product reader uses;
// each iteration mutates a copy of it.
seeded::Bytes SampleDescriptor() {
  const std::string text =
      "[Installer]\r\nProduct=OrvEnt\r\nfrom=Installer\r\nSlideShowResourceURL=http://127.0.0.1:18080/s\r\n"
      "[OrvEnt]\r\nName=Orv\r\nPid=ent\r\nVersion=1.2.3.4\r\nUrls=http://127.0.0.1:18080/safe_online/setup.exe\r\n"
      "Fid=setup.exe\r\nMD5FileID=0123456789abcdef0123456789abcdef\r\nSetupParam=/S PID=ent /x\r\n"
      "ArmVersion=1.2.3.5\r\nArmUrls=http://127.0.0.1:18080/arm/setup.exe\r\nArmFid=a\r\nArmMD5FileID=f\r\n"
      "ArmSetupParam=/S\r\nIsBeta=1\r\n";
  return seeded::Bytes(text.begin(), text.end());
}

TEST(HostileDescriptors, FieldsStayWithinTheBufferAndThePidComesFromTheSetupParameter) {
  testfiles::CTempFolder folder;
  const std::wstring path = folder.File(L"Setup.ini");
  const seeded::Bytes sample = SampleDescriptor();
  seeded::CRandom random(kSeed);
  for (uint32_t i = 0; i < kDescriptors; ++i) {
    seeded::Bytes bytes = seeded::Mutate(sample, random);
    // These two bytes are a UTF-16 byte order mark placed at the start.
    if (random.OneIn(8)) bytes.insert(bytes.begin(), {0xFF, 0xFE});  // read as UTF-16
    // Inserts 3000 bytes near the middle, longer than the read buffer, into whichever value sits
    // there.
    if (random.OneIn(8)) bytes.insert(bytes.end() - bytes.size() / 2, 3000, 'x');  // a value past the buffer
    // The same Setup.ini is overwritten for every iteration.
    testfiles::Write(path, bytes);
    CProduct product;
    product.ReadDescriptor(path, random.OneIn(2));
    for (const std::wstring* field : {&product.Name, &product.Product, &product.Urls, &product.Pid,
                                      &product.SetupParam, &product.Version, &product.Fid, &product.MD5FileID,
                                      &product.SlideShowImage, &product.SlideShowResourceURL, &product.from}) {
      // Each field must stay under the descriptor buffer size plus 4 characters, whatever the
      // bytes held.
      EXPECT_LT(field->size(), static_cast<size_t>(product.descriptorBuffer) + 4) << i;
    }
    if (!product.PID.empty()) {
      // A PID that was read must occur inside the setup parameter.
      EXPECT_NE(product.SetupParam.find(product.PID), std::wstring::npos) << i;
    }
    // The results are ignored; these calls only have to survive the mutated URL.
    product.SetPackageUrl(product.Urls);
    IsAllowedDownloadUrl(product.Urls);
  }
  std::printf("descriptors: %u\n", kDescriptors);
}

}  // namespace
