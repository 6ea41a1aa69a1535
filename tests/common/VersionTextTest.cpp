#include "common/VersionText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFiles.h"

namespace {

int Sign(int32_t value) { return (value > 0) - (value < 0); }

TEST(CompareVersion, PairsOfParts) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  } cases[] = {
      {L"10.0.0.1", L"10.0.0.2", -1},
      {L"10.1.0.0", L"10.0.9.9", 1},
      {L"1.2.4.0", L"1.2.3.9", 1},                // the third part before the fourth
      {L"1.0.1.0", L"1.0.0.65535", 1},
      {L"1.1.0.0", L"1.0.65535.65535", 1},        // the second part outweighs both low ones
      {L"1.2.3.4", L"1.2.3.4", 0},
      {L"10.0.0.0", L"10", 0},                    // no dots: the first number alone
      {L"10.2", L"10.2.0.0", 0},                  // missing parts are 0
      {L"", L"0.0.0.0", 0},
      {L"11", L"10.65535.65535.65535", 1},
      {L"1.2.3.70000", L"1.2.3.4464", 0},         // parts keep 16 bits
      {L"1.65536.0.0", L"1.0.0.0", 0},
      {L"40000.0.0.0", L"1.0.0.0", 1},            // large first parts must not wrap the sign round
      {L"1.0.0.0", L"65535.0.0.0", -1},
      {L"65535.65535.0.0", L"0.0.0.0", 1},
      {L"0.0.0.0", L"65535.65535.65535.65535", -1},
      {L"0.0.65535.65535", L"0.0.0.0", 1},
      {L" 10.0.0.1", L"10.0.0.1", 0},             // each part read as a decimal
      {L"10.0.0.1beta", L"10.0.0.1", 0},
      {L"10.x.0.1", L"10.0.0.1", 0},
      {L"10.0.0.1.7", L"10.0.0.1", 0},            // a fifth part is not read
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareVersion(c.a, c.b)), c.sign) << testing::PrintToString(c.a) << " vs "
                                                      << testing::PrintToString(c.b);
    EXPECT_EQ(Sign(CompareVersion(c.b, c.a)), -c.sign) << "turned round: "
                                                        << testing::PrintToString(c.a);
  }
}

// The client double's main file carries version 10.2.0.1500.
std::wstring VersionedFile() {
  return testfiles::Beside(L"..\\..\\testing\\client\\files\\signed\\Orvsafe.exe");
}

TEST(FileVersionText, FixedVersionWithinTheResourceLimit) {
  std::wstring text = L"untouched";
  ASSERT_TRUE(GetFileVersionText(VersionedFile(), &text));
  EXPECT_EQ(text, L"10.2.0.1500");

  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(VersionedFile().c_str(), &handle);
  ASSERT_GT(size, 0u);
  text = L"untouched";
  EXPECT_TRUE(GetFileVersionText(VersionedFile(), &text, size)) << "a resource of the limit's size";
  EXPECT_FALSE(GetFileVersionText(VersionedFile(), &text, size - 1));
  EXPECT_EQ(text, L"10.2.0.1500");

  testfiles::CTempFolder temp;
  testfiles::Write(temp.File(L"plain.txt"), {'x'});
  for (const std::wstring& path : {temp.File(L"plain.txt"), temp.File(L"missing.exe")}) {
    std::wstring none = L"untouched";
    EXPECT_FALSE(GetFileVersionText(path, &none)) << path;
    EXPECT_EQ(none, L"untouched") << path;
  }
}

}  // namespace
