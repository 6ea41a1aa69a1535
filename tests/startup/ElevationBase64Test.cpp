// Base64 of /PASSWORDENC.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "startup/ElevationBase64.h"

namespace {

struct DecodeRow {
  const char* text;
  std::optional<std::string> bytes;
};

TEST(DecodeBase64, Table) {
  const DecodeRow rows[] = {
      {"", std::nullopt},
      {"YWJ", std::nullopt},            // not a multiple of four
      {"YWJjZ", std::nullopt},
      {"YW*j", std::nullopt},           // not a Base64 letter
      {"YW=j", std::nullopt},           // padding inside the text
      {"Y===", std::nullopt},           // more than two padding characters
      {"====", std::nullopt},
      {"YW Jj", std::nullopt},
      {"YWJj", std::string("abc")},
      {"YWI=", std::string("ab")},
      {"YQ==", std::string("a")},
      {"cGFzc3dvcmQ=", std::string("password")},
      {"czNjcmV0", std::string("s3cret")},
      {"+/+/", std::string("\xfb\xff\xbf", 3)},
      {"AP8=", std::string("\x00\xff", 2)},
  };
  for (const DecodeRow& row : rows) {
    EXPECT_EQ(DecodeBase64(row.text), row.bytes) << row.text;
  }
}

TEST(PasswordFromBase64, DecodesToWideTextOrNothing) {
  EXPECT_EQ(PasswordFromBase64(L"cGFzc3dvcmQ="), L"password");
  EXPECT_EQ(PasswordFromBase64(L"not base64"), L"");
  EXPECT_EQ(PasswordFromBase64(L""), L"");
  // The bytes end at the first zero byte.
  EXPECT_EQ(PasswordFromBase64(L"YQBi"), L"a");
}

TEST(PasswordFromBase64, ReadsTheBytesInTheAnsiCodePage) {
  if (GetACP() != 936) GTEST_SKIP() << "needs code page 936, have " << GetACP();
  // "密码" in code page 936 is C3 DC C2 EB.
  EXPECT_EQ(PasswordFromBase64(L"w9zC6w=="), L"密码");
}

}  // namespace
