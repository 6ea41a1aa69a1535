/*
 * Tests the registry readers against values written raw into a scratch key under
 * HKEY_CURRENT_USER. The fixture creates the key in SetUp and deletes it, with its values, in
 * TearDown. Put stores bytes of any type and length unchanged, and PutText stores a string with
 * its terminator. Each test reads back through ReadRegText, RegValueExists or ReadRegDword. It
 * checks both the result and that the output is left as it was on failure.
 */
#include "common/Registry.h"

#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr wchar_t kScratch[] = L"Software\\OrvCommonTest";

// A scratch key below HKEY_CURRENT_USER, removed with its values at the end.
class RegistryValues : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(key_.Create(HKEY_CURRENT_USER, kScratch)); }
  // The handle is closed first, and SHDeleteKeyW then removes the key together with everything
  // under it.
  void TearDown() override {
    key_.Close();
    SHDeleteKeyW(HKEY_CURRENT_USER, kScratch);
  }
  void Put(const wchar_t* name, DWORD type, const void* data, size_t bytes) {
    ASSERT_EQ(RegSetValueExW(key_.Get(), name, 0, type, static_cast<const BYTE*>(data),
                             static_cast<DWORD>(bytes)),
              ERROR_SUCCESS);
  }
  void PutText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    // PutText always writes the terminator, so tests that need it missing call Put directly.
    Put(name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  }

  CRegKey key_;
};

// The limit counts the terminator: "abc" takes 8 bytes.
TEST_F(RegistryValues, TextUpToItsLimitAndNoFurther) {
  PutText(L"text", L"abc");
  const struct {
    DWORD maxBytes;
    bool read;
  } cases[] = {{8, true}, {7, false}, {6, false}, {4096, true}};
  for (const auto& c : cases) {
    std::wstring text = L"untouched";
    EXPECT_EQ(ReadRegText(HKEY_CURRENT_USER, kScratch, L"text", c.maxBytes, &text), c.read) << c.maxBytes;
    EXPECT_EQ(text, c.read ? L"abc" : L"untouched") << c.maxBytes;
    // RegValueExists applies the same limit, so a value that is too large counts as absent.
    EXPECT_EQ(RegValueExists(HKEY_CURRENT_USER, kScratch, L"text", c.maxBytes), c.read) << c.maxBytes;
  }
}

TEST_F(RegistryValues, TextTypesTerminatorsAndOtherTypes) {
  PutText(L"expand", L"%TEMP%\\x", REG_EXPAND_SZ);
  const wchar_t unterminated[] = {L'a', L'b'};
  Put(L"unterminated", REG_SZ, unterminated, sizeof(unterminated));
  // The three bytes are one whole UTF-16 character, 'a', and one lone byte, which is dropped.
  const char odd[] = {'a', 0, 'b'};  // half a character at the end
  Put(L"odd", REG_SZ, odd, sizeof(odd));
  const wchar_t early[] = L"ab\0cd";
  Put(L"early", REG_SZ, early, sizeof(early));
  const DWORD number = 7;
  Put(L"number", REG_DWORD, &number, sizeof(number));

  const struct {
    const wchar_t* name;
    bool read;
    const wchar_t* text;
    DWORD type;
  } cases[] = {
      {L"expand", true, L"%TEMP%\\x", REG_EXPAND_SZ},  // not expanded
      {L"unterminated", true, L"ab", REG_SZ},
      {L"odd", true, L"a", REG_SZ},
      {L"early", true, L"ab", REG_SZ},  // up to the first terminator
      {L"number", false, L"untouched", REG_DWORD},
      {L"missing", false, L"untouched", 0},
  };
  for (const auto& c : cases) {
    std::wstring text = L"untouched";
    DWORD type = 0;
    EXPECT_EQ(ReadRegText(HKEY_CURRENT_USER, kScratch, c.name, 64, &text, &type), c.read) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    // The type is reported even when the text is refused: REG_DWORD for the number, 0 only when
    // the value is missing.
    EXPECT_EQ(type, c.type) << c.name;
  }
  std::wstring text;
  // A missing key fails just as a missing value does.
  EXPECT_FALSE(ReadRegText(HKEY_CURRENT_USER, std::wstring(kScratch) + L"\\absent", L"expand", 64, &text));
}

TEST_F(RegistryValues, DwordOnlyOfItsTypeAndSize) {
  const DWORD number = 0x01020304;
  Put(L"number", REG_DWORD, &number, sizeof(number));
  const uint64_t wide = 5;
  Put(L"qword", REG_QWORD, &wide, sizeof(wide));
  // Two bytes of a REG_DWORD, a REG_QWORD and a 4-byte REG_BINARY all fail: both the type and the
  // size must be those of a DWORD.
  Put(L"short", REG_DWORD, &number, 2);
  Put(L"binary", REG_BINARY, &number, sizeof(number));
  PutText(L"text", L"7");
  const struct {
    const wchar_t* name;
    bool read;
  } cases[] = {{L"number", true}, {L"qword", false}, {L"short", false}, {L"binary", false},
               {L"text", false}, {L"missing", false}};
  for (const auto& c : cases) {
    DWORD value = 99;
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kScratch, c.name, &value), c.read) << c.name;
    // The value 99 shows that the output is written only on success.
    EXPECT_EQ(value, c.read ? number : 99u) << c.name;
  }
}

}  // namespace
