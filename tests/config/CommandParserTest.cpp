/*
 * Exercises the switch parser. It checks how a command line and the program's own path set the
 * silent flag, and how keys match without case and keep their first spelling and first value. It
 * also covers how values are split, unquoted and read as integers, and how the stored set is
 * edited and written back as text. The last test gives the process-wide parser an empty value
 * before parsing, so the static accessors see only that test's switches.
 */
#include "config/CommandParser.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/ScopedOverrides.h"

namespace {

// This file name has no silent prefix, so only a switch can make a run silent in cases that use
// this path.
constexpr wchar_t kPlainPath[] = L"C:\\dl\\OrvEntInstaller.exe";

// Each case gets a fresh parser, so no earlier parse can leave the silent flag set.
CCommandParser Parsed(const std::wstring& text, const std::wstring& ownPath = kPlainPath) {
  CCommandParser parser;
  parser.Parse(text, ownPath);
  return parser;
}

struct SilentCase {
  const wchar_t* commandLine;
  const wchar_t* ownPath;
  bool silent;
};

// Silent comes from a whole "/S" key in either case, with or without a value, or from an "S_"
// prefix on the file name alone. "/Show", "/SS" and a value that contains "/S" do not count, and
// neither does the prefix on a folder name or in the middle of a file name.
TEST(CommandParser, SilentFromSwitchOrFileNamePrefix) {
  const SilentCase cases[] = {
      {L"/S", kPlainPath, true},
      {L"/s", kPlainPath, true},
      {L"/S=0", kPlainPath, true},
      {L"  /S  ", kPlainPath, true},
      {L"/Show", kPlainPath, false},
      {L"/SS /x=/S", kPlainPath, false},
      {L"", L"C:\\dl\\s_OrvEntInstaller.exe", true},
      {L"/admin=1", L"C:\\dl\\S_setup.exe", true},
      {L"", L"C:\\S_dl\\OrvEntInstaller.exe", false},
      {L"", L"C:\\dl\\xS_setup.exe", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parsed(c.commandLine, c.ownPath).Silent(), c.silent)
        << "command line '" << c.commandLine << "', path " << c.ownPath;
  }
}

// The file-name prefix sets the flag without adding a "/S" entry to the keys.
TEST(CommandParser, FileNamePrefixIsNotTheSwitch) {
  const CCommandParser parser = Parsed(L"/x", L"C:\\dl\\S_setup.exe");
  EXPECT_TRUE(parser.Silent());
  EXPECT_FALSE(parser.HasKey(L"/S"));
}

// The second parse replaces the entries, so "/S" is gone, but the flag set by the first parse
// stays set.
TEST(CommandParser, SilentFlagIsNeverCleared) {
  CCommandParser parser;
  parser.Parse(L"/S", kPlainPath);
  parser.Parse(L"/x", kPlainPath);
  EXPECT_TRUE(parser.Silent());
  EXPECT_FALSE(parser.HasKey(L"/S"));
}

struct ValueCase {
  const wchar_t* commandLine;
  const wchar_t* key;
  const wchar_t* value;
};

// The first occurrence of a repeated key wins, a value is split at the first "=", a missing "="
// gives an empty value, and surrounding quotes are removed. In the last row the spaces around the
// key are trimmed, while the value keeps its leading space and loses only the trailing one before
// the closing quote.
TEST(CommandParser, KeysAndValues) {
  const ValueCase cases[] = {
      {L"/admin=2 /admin=5", L"/admin", L"2"},         // first value wins
      {L"/Admin=1 /ADMIN=2", L"/admin", L"1"},         // keys ignore case
      {L"/D=a=b", L"/D", L"a=b"},                      // split at the first "="
      {L"/admin", L"/admin", L""},                     // no "=": empty value
      {L"\"/D=C:\\Program Files\\Orv\"", L"/D", L"C:\\Program Files\\Orv"},
      // A quoted value of the first switch loses its quotes like any other.
      {L"/log=\"C:\\a b\\run.log\" /S", L"/log", L"C:\\a b\\run.log"},
      {L"/S /log=\"C:\\a b\\run.log\"", L"/log", L"C:\\a b\\run.log"},
      {L"\t/USER=bob\t", L"/USER", L"bob"},
      {L"\" /PASSWORD = se cret \"", L"/PASSWORD", L" se cret"},
  };
  for (const auto& c : cases) {
    const CCommandParser parser = Parsed(c.commandLine);
    ASSERT_TRUE(parser.HasKey(c.key)) << c.commandLine;
    EXPECT_EQ(parser.StringOf(c.key, L"<absent>"), c.value) << c.commandLine;
  }
}

// Both spellings land in one entry, and that entry keeps "/Admin", the spelling seen first.
TEST(CommandParser, KeysKeepTheirFirstSpelling) {
  const CCommandParser parser = Parsed(L"/Admin=1 /ADMIN=2");
  ASSERT_EQ(parser.Entries().size(), 1u);
  EXPECT_EQ(parser.Entries().begin()->first, L"/Admin");
}

// Blank text yields a single entry with an empty value. That entry is the running test program's
// path from GetModuleFileNameW, not the path passed to Parse.
TEST(CommandParser, EmptyTextYieldsTheProgramPath) {
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  const CCommandParser parser = Parsed(L"   ");
  ASSERT_EQ(parser.Entries().size(), 1u);
  EXPECT_EQ(parser.Entries().begin()->first, own);
  EXPECT_EQ(parser.Entries().begin()->second, L"");
  EXPECT_FALSE(parser.Silent());
}

// Values are read like ParseDecimal. A key with no value or with a non-numeric value gives 0, a
// sign is kept, trailing letters end the read, white space inside quotes is skipped, and
// "99999999999" clamps to INT_MAX. Only an absent key returns the fallback 9, and the lookup key
// is trimmed and matched without case.
TEST(CommandParser, IntegerValues) {
  const CCommandParser parser =
      Parsed(L"/a=2 /b /c=abc /d=-3 /e=+7 /f=12abc \"/g= 42\" /h=99999999999");
  EXPECT_EQ(parser.IntOf(L"/a", 9), 2);
  EXPECT_EQ(parser.IntOf(L"/b", 9), 0);
  EXPECT_EQ(parser.IntOf(L"/c", 9), 0);
  EXPECT_EQ(parser.IntOf(L"/d", 9), -3);
  EXPECT_EQ(parser.IntOf(L"/e", 9), 7);
  EXPECT_EQ(parser.IntOf(L"/f", 9), 12);
  EXPECT_EQ(parser.IntOf(L"/g", 9), 42);
  EXPECT_EQ(parser.IntOf(L"/h", 9), INT_MAX);
  EXPECT_EQ(parser.IntOf(L"/missing", 9), 9);
  EXPECT_EQ(parser.IntOf(L" /A ", 9), 2);
}

// Set leaves an existing key alone while StoreInt overwrites it, and both Remove and Set trim
// their key first. ToString then shows the first spelling "/admin" with the stored value -5.
TEST(CommandParser, SetKeepsRemoveErasesStoreIntReplaces) {
  CCommandParser parser = Parsed(L"/admin=1 /USER=bob");
  parser.Set(L" /ADMIN ", L"7");
  EXPECT_EQ(parser.StringOf(L"/admin", L""), L"1");
  parser.Remove(L" /user ");
  EXPECT_FALSE(parser.HasKey(L"/USER"));
  parser.StoreInt(L"/ADMIN", -5);
  EXPECT_EQ(parser.ToString(), L"/admin=-5");
}

// ToString sorts keys without regard to case, so "/A" comes before "/b" and "/D" comes after. It
// writes a bare key when the value is empty and leaves spaces inside a value unquoted.
TEST(CommandParser, ToStringOrdersKeysIgnoringCase) {
  CCommandParser parser;
  EXPECT_EQ(parser.ToString(), L"");
  parser.Set(L"/b", L"");
  parser.Set(L"/A", L"1");
  EXPECT_EQ(parser.ToString(), L"/A=1 /b");
  parser.Set(L"/D", L"C:\\Program Files\\Orv");
  EXPECT_EQ(parser.ToString(), L"/A=1 /b /D=C:\\Program Files\\Orv");
}

// The static getters read the global parser with the same case-blind lookup. SetInt overwrites, so
// the second call leaves 3, and ToString lists all three keys in case-blind order.
TEST(CommandParser, ProcessWideOperations) {
  CScopedValue<CCommandParser> switches(CCommandParser::Global(), CCommandParser());
  CCommandParser::Global().Parse(L"/corp=1 /USER=bob", kPlainPath);
  EXPECT_EQ(CCommandParser::GetInt(L"/CORP", 0), 1);
  EXPECT_EQ(CCommandParser::GetString(L"/user", L""), L"bob");
  EXPECT_EQ(CCommandParser::GetString(L"/DOMAIN", L"none"), L"none");
  CCommandParser::SetInt(L"/admin", 2);
  CCommandParser::SetInt(L"/admin", 3);
  EXPECT_EQ(CCommandParser::GetInt(L"/admin", 0), 3);
  EXPECT_EQ(CCommandParser::Global().ToString(), L"/admin=3 /corp=1 /USER=bob");
}

}  // namespace
