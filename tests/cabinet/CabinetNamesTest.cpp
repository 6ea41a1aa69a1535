/*
 * Checks the cabinet name helpers with fixed inputs and literal expectations. The tests cover
 * which relative member paths may be joined to a target, how stored member names become wide paths
 * according to their attribute flag, and UTF-8 round trips. They also cover whether a resolved
 * path lies inside a folder, and splitting a path at its last backslash.
 */
#include "cabinet/CabinetNames.h"

#include <gtest/gtest.h>

namespace {

using Cabinet::IsInsideFolder;
using Cabinet::IsSafeRelativePath;

// Seeds the output with "unchanged" so a decode that reports success without writing shows up;
// also expects the call to return true, including for a null name.
std::wstring DecodeMemberName(const char* stored, unsigned attributes) {
  std::wstring name = L"unchanged";
  EXPECT_TRUE(Cabinet::DecodeMemberName(stored, attributes, &name));
  return name;
}

// The cases show the rules. A "." component is accepted at the start or in the middle but not at
// the end. Any ".." component, or any component of only dots and spaces, is refused. Empty
// components (leading, doubled or trailing separators), drive, UNC and stream colons are refused.
// Reserved device names are refused in any case, anywhere in the path, even with an extension or
// trailing space, while names that merely start with them pass.
TEST(CabinetNames, RelativePathsThatCouldLeaveTheTargetAreRefused) {
  const struct {
    const wchar_t* name;
    bool safe;
  } cases[] = {
      {L"file.txt", true},
      {L"a\\b\\file.txt", true},
      {L".\\file.txt", true},
      {L"a..b.txt", true},
      {L"console.txt", true},
      {L"com10.txt", true},
      {L"", false},
      {L"..", false},
      {L"..\\x", false},
      {L"a\\..\\..\\x", false},
      {L"a\\..", false},
      {L"a\\...\\x", false},
      {L"a\\. .\\x", false},
      {L"a\\.", false},
      {L"\\x", false},
      {L"\\\\server\\share\\x", false},
      {L"\\\\?\\C:\\x", false},
      {L"C:\\x", false},
      {L"C:x", false},
      {L"file.txt:stream", false},
      {L"a\\\\x", false},
      {L"a\\", false},
      {L"CON", false},
      {L"nul.txt", false},
      {L"a\\Com1.log", false},
      {L"LPT9", false},
      {L"aux .txt", false},
      // "/" separates components as "\\" does.
      {L"a/b/file.txt", true},
      {L"../x", false},
      {L"a/../../x", false},
      {L"a\\..//x", false},
      {L"/x", false},
      {L"a/", false},
      {L"a/./x", true},
      // Superscript port numbers name devices too.
      {L"COM\u00B9.txt", false},
      {L"a\\lpt\u00B3", false},
      {L"COM\u00B4.txt", true},
  };
  for (const auto& c : cases) {
    // PrintToString makes the failing wide name readable in the message.
    EXPECT_EQ(IsSafeRelativePath(c.name), c.safe) << testing::PrintToString(std::wstring(c.name));
  }
}

TEST(CabinetNames, MemberNamesDecodeByTheirFlagAndUseBackslashes) {
  // "Grüße/文件.txt" as UTF-8 with the UTF-8 flag.
  EXPECT_EQ(DecodeMemberName("Gr\u00FC\u00DFe/\u6587\u4EF6.txt", 0xA0),
            L"Gr\u00FC\u00DFe\\\u6587\u4EF6.txt");
  // Without the flag the same bytes are code page 1252, whatever the system's.
  EXPECT_EQ(DecodeMemberName("caf\xE9 \x80/x.txt", 0x20), L"caf\u00E9 \u20AC\\x.txt");
  // 0xA0 differs from 0x20 only by 0x80, the UTF-8 flag; without it the two UTF-8 bytes of one
  // character decode as two code page 1252 characters.
  EXPECT_EQ(DecodeMemberName("Gr\xC3\xBC", 0x20), L"Gr\u00C3\u00BC");
  EXPECT_EQ(DecodeMemberName("a/b/c", 0), L"a\\b\\c");
  EXPECT_EQ(DecodeMemberName(nullptr, 0), L"");
}

TEST(CabinetNames, Utf8TextRoundTripsAndOtherBytesFallBackToCodePage1252) {
  const std::wstring text = L"P:\\\u6E90 \u00E4\\\u540D\u5B57.cab";
  EXPECT_EQ(Cabinet::Utf8ToWide(Cabinet::WideToUtf8(text)), text);
  // A lone 0xE9 is not valid UTF-8, so it is read as code page 1252.
  EXPECT_EQ(Cabinet::Utf8ToWide("caf\xE9.cab"), L"caf\u00E9.cab");
}

// The cases show that ".." components are resolved before comparing, that the folder must match
// whole components ("tx" is not "t"), and that the folder itself is not inside.
TEST(CabinetNames, OnlyPathsBelowTheFolderAreInside) {
  EXPECT_TRUE(IsInsideFolder(L"C:\\t\\a\\b.txt", L"C:\\t\\"));
  EXPECT_TRUE(IsInsideFolder(L"C:\\t\\a\\..\\b.txt", L"C:\\t\\"));
  EXPECT_FALSE(IsInsideFolder(L"C:\\t\\a\\..\\..\\b.txt", L"C:\\t\\"));
  EXPECT_FALSE(IsInsideFolder(L"C:\\tx\\b.txt", L"C:\\t\\"));
  EXPECT_FALSE(IsInsideFolder(L"C:\\t\\", L"C:\\t\\"));
}

// The folder part keeps its trailing backslash; a path without one has an empty folder.
TEST(CabinetNames, PathsSplitAtTheLastBackslash) {
  const Cabinet::PathParts parts = Cabinet::SplitAtLastBackslash(L"C:\\a\\b.cab");
  EXPECT_EQ(parts.folder, L"C:\\a\\");
  EXPECT_EQ(parts.file, L"b.cab");
  EXPECT_EQ(Cabinet::SplitAtLastBackslash(L"b.cab").folder, L"");
}

}  // namespace
