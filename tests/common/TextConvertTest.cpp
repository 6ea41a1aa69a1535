/*
 * Table-driven checks of the text helpers: trimming of C-library white space, decimal parsing
 * clamped to the int range, the printable-ASCII test together with the URL conversion that relies
 * on it, case-blind equality and lowering, braced GUID text, and the narrow conversion. Each table
 * row is checked on its own, and the failure message prints that row's input so a failing row can
 * be found.
 */
#include "common/TextConvert.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Trimming strips only leading and trailing characters that the C library counts as white space.
// In the last row the no-break space and the ideographic space survive, and inner runs of spaces
// are kept as they are.
TEST(TrimWhite, BothEndsAndNothingInside) {
  const struct {
    const wchar_t* text;
    const wchar_t* trimmed;
  } cases[] = {
      {L"", L""},
      {L" \t\r\n\v\f", L""},
      {L"x", L"x"},
      {L" \tsetup.exe\r\n", L"setup.exe"},
      {L"a b", L"a b"},                // inner white space stays
      {L"  a  b  ", L"a  b"},
      {L"\u00A0x\u3000", L"\u00A0x\u3000"},  // only the C library's white space goes
  };
  for (const auto& c : cases) EXPECT_EQ(TrimWhite(c.text), c.trimmed) << testing::PrintToString(c.text);
}

// Parsing reads a leading decimal the way the C library does: optional white space, one sign, then
// digits up to the first non-digit, and 0 when there are no digits. Out-of-range values clamp
// instead of wrapping, so "2147483648" gives INT_MAX.
TEST(ParseDecimal, AsTheCLibraryReadsItClampedToInt) {
  const struct {
    const wchar_t* text;
    int value;
  } cases[] = {
      {L"42", 42},
      {L"  \t-17x", -17},
      {L"+5", 5},
      {L"007", 7},
      {L"12 34", 12},         // up to the first non-digit
      {L"", 0},
      {L"  ", 0},
      {L"abc", 0},
      {L"-", 0},
      {L"- 5", 0},            // no white space after the sign
      {L"0x10", 0},
      {L"\uFF11\uFF12", 0},   // fullwidth digits are not digits
      {L"2147483647", INT_MAX},
      {L"2147483648", INT_MAX},
      {L"-2147483648", INT_MIN},
      {L"-2147483649", INT_MIN},
      {L"99999999999999999999999", INT_MAX},  // no wrap however long
      {L"-99999999999999999999999", INT_MIN},
      {L"18446744073709551617", INT_MAX},     // 2^64 + 1 would wrap to 1
      {L"-18446744073709551617", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << testing::PrintToString(c.text);
}

// Only characters from space to tilde count as printable, so tab, other control characters, DEL,
// accented and fullwidth letters, and an embedded NUL all fail. The embedded-NUL row is built with
// an explicit length so that the string really holds three characters.
TEST(PrintableAscii, SpaceToTildeOnly) {
  const struct {
    std::wstring text;
    bool printable;
  } cases[] = {
      {L"", true},
      {L" ~", true},
      {L"http://127.0.0.1:18080/a?b=c&d=%20", true},
      {L"a\tb", false},
      {std::wstring(1, L'\x1F'), false},
      {std::wstring(1, L'\x7F'), false},
      {L"\u00E9", false},
      {L"\uFF48", false},  // a fullwidth look-alike of "h"
      {std::wstring(L"a\0b", 3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPrintableAscii(c.text), c.printable) << testing::PrintToString(c.text);
    // UrlToAscii must give the same verdict and must leave its output untouched when it refuses.
    // On success the output equals the input narrowed one character at a time, which is exact
    // because every accepted character is below 0x80.
    std::string ascii = "untouched";
    EXPECT_EQ(UrlToAscii(c.text, &ascii), c.printable) << testing::PrintToString(c.text);
    EXPECT_EQ(ascii, c.printable ? std::string(c.text.begin(), c.text.end()) : "untouched");
  }
}

// Equality needs equal lengths as well as matching letters, so a prefix is unequal whichever side
// it is on, and two empty strings are equal.
TEST(EqualsIgnoringCase, SameLengthAndLettersWithoutCase) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    bool equal;
  } cases[] = {
      {L"", L"", true},
      {L"/PASSWORD", L"/password", true},
      {L"Orvsafe.EXE", L"orvSAFE.exe", true},
      {L"abc", L"abd", false},
      {L"abc", L"abcd", false},  // a prefix is not equal
      {L"abcd", L"abc", false},
      {L"a", L"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal) << testing::PrintToString(c.a) << " "
                                                     << testing::PrintToString(c.b);
  }
  // ToLower changes only letters; brackets, digits, dots and dashes pass through unchanged.
  EXPECT_EQ(ToLower(L"Setup[10.0.0.1-8080].EXE"), L"setup[10.0.0.1-8080].exe");
}

// The expected text shows the first, second and last two groups in upper-case hex and the third
// group in lower case. Each field is padded to its full width, so 0x0A1B2C3D prints as "0A1B2C3D"
// with its leading zero kept.
TEST(GuidText, BracedWithTheThirdGroupInLowerCase) {
  const GUID guid = {0x0A1B2C3D, 0xE4F5, 0xA6B7, {0xC8, 0xD9, 0xEA, 0xFB, 0x0C, 0x1D, 0x2E, 0x3F}};
  EXPECT_EQ(GuidText(guid), L"{0A1B2C3D-E4F5-a6b7-C8D9-EAFB0C1D2E3F}");
  const GUID zero = {};
  EXPECT_EQ(GuidText(zero), L"{00000000-0000-0000-0000-000000000000}");
}

// The result holds no trailing NUL, so an empty input gives an empty string and plain ASCII comes
// back unchanged.
TEST(ToAnsi, KeepsAsciiWithoutTheTerminator) {
  EXPECT_EQ(ToAnsi(L""), "");
  EXPECT_EQ(ToAnsi(L"setup.exe"), "setup.exe");
}

}  // namespace
