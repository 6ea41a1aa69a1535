/*
 * Table-driven checks of the path helpers. The text-only functions (trailing backslash, file name
 * part, separator test) are checked against literal paths. The disk functions (PathExists,
 * FileExists, CreateFolderTree and the user folders) are checked against a temporary folder each
 * test makes.
 */
#include "common/FileSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFiles.h"

namespace {

// The cases pin the rule: an empty path stays empty instead of becoming a lone backslash, a bare
// drive such as C: gains one, and a path already ending in one is left as it is.
TEST(PathText, WithBackslashAddsOneAtMost) {
  const struct {
    const wchar_t* path;
    const wchar_t* expected;
  } cases[] = {
      {L"", L""},
      {L"C:", L"C:\\"},
      {L"C:\\", L"C:\\"},
      {L"C:\\Temp", L"C:\\Temp\\"},
      {L"C:\\Temp\\", L"C:\\Temp\\"},
      {L"\\\\server\\share", L"\\\\server\\share\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithBackslash(c.path), c.expected) << c.path;
}

TEST(PathText, FileNamePartAfterEitherSeparator) {
  const struct {
    const wchar_t* path;
    const wchar_t* name;
  } cases[] = {
      {L"C:\\dl\\OrvEntInstaller.exe", L"OrvEntInstaller.exe"},
      {L"C:/dl/OrvEntInstaller.exe", L"OrvEntInstaller.exe"},
      {L"C:\\dl/sub\\a.b.exe", L"a.b.exe"},
      {L"C:/dl\\sub/a.exe", L"a.exe"},
      {L"setup.exe", L"setup.exe"},
      {L"C:\\dl\\", L""},
      {L"\\", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
  for (const wchar_t separator : {L'\\', L'/'}) EXPECT_TRUE(IsPathSeparator(separator));
  // Characters that only look like a separator, such as U+00A5 and U+FF3C, and the terminator must
  // not count.
  for (const wchar_t other : {L':', L'.', L'|', L'\0', L'\u00A5', L'\uFF3C'}) {
    EXPECT_FALSE(IsPathSeparator(other)) << static_cast<unsigned>(other);
  }
}

// A path that continues below a file (file.txt\below) is neither a path nor a file. The temporary
// folder, with or without a trailing backslash, is a path but not a file.
TEST(PathsOnDisk, FilesFoldersAndNothing) {
  testfiles::CTempFolder temp;
  testfiles::Write(temp.File(L"file.txt"), {'x'});
  const struct {
    std::wstring path;
    bool pathExists;
    bool fileExists;
  } cases[] = {
      {temp.File(L"file.txt"), true, true},
      {temp.Path(), true, false},
      {temp.Path() + L"\\", true, false},
      {temp.File(L"missing.txt"), false, false},
      {temp.File(L"file.txt\\below"), false, false},
      {L"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathExists(c.path), c.pathExists) << c.path;
    EXPECT_EQ(FileExists(c.path), c.fileExists) << c.path;
  }
}

TEST(PathsOnDisk, CreateFolderTreeMakesMissingParentsOnly) {
  testfiles::CTempFolder temp;
  testfiles::Write(temp.File(L"file.txt"), {'x'});
  EXPECT_TRUE(CreateFolderTree(temp.File(L"a\\b\\c")));
  EXPECT_TRUE(PathExists(temp.File(L"a\\b\\c")));
  EXPECT_TRUE(CreateFolderTree(temp.File(L"a\\b"))) << "an existing folder is fine";
  EXPECT_TRUE(CreateFolderTree(temp.File(L"d\\e\\"))) << "a trailing backslash";
  EXPECT_TRUE(PathExists(temp.File(L"d\\e")));
  // CreateFolderTree fails when a file stands at any level, whether it is the last component or a
  // parent of it.
  EXPECT_FALSE(CreateFolderTree(temp.File(L"file.txt"))) << "a file is in the way";
  EXPECT_FALSE(CreateFolderTree(temp.File(L"file.txt\\sub")));
  EXPECT_FALSE(CreateFolderTree(L""));
}

TEST(PathsOnDisk, UserFoldersEndWithABackslashAndExist) {
  for (const std::wstring& folder : {UserTempFolder(), UserAppDataFolder()}) {
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\') << folder;
    // There must be exactly one trailing backslash, not two, so a caller can append a name
    // directly.
    EXPECT_NE(folder.substr(folder.size() - 2), L"\\\\") << folder;
    EXPECT_TRUE(PathExists(folder)) << folder;
  }
}

}  // namespace
