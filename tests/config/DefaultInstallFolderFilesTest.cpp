/*
 * Checks the install-folder file operations against the real file system inside a fresh temporary
 * folder, which SetUp requires to be on drive C. The tests cover the writable-folder probe, which
 * must create missing folders and then remove whatever it made, and the check that a folder's
 * named subfolder is free. They also cover recursive tree deletion, including paths past the usual
 * length limit and files held open, and the real platform object's answers about drives, free
 * space and files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "common/FolderTree.h"
#include "common/Handle.h"
#include "config/DefaultInstallFolder.h"
#include "config/DefaultInstallFolderPlatform.h"
#include "tests/support/TestFiles.h"

// The folder operations with real calls, in a temporary folder on the test
// prefix's drive C.
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Any readable attributes, whether of a file or a folder, count as existing.
bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Lists a folder's direct children without "." and "..", sorted so that ElementsAre does not
// depend on enumeration order. A missing folder gives an empty list.
std::vector<std::wstring> Entries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// An ASSERT inside a void helper ends only this helper, so a failed creation is reported but the
// calling test carries on.
void MakeFolder(const std::wstring& path) { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)); }

void MakeFile(const std::wstring& path) { testfiles::Write(path, {'o', 'r', 'v'}); }

class FolderFilesTest : public ::testing::Test {
 protected:
  // The real-platform test expects drive C, so a temporary folder anywhere else stops each test at
  // once.
  void SetUp() override { ASSERT_EQ(L'C', towupper(temp_.Path()[0])) << temp_.Path(); }
  std::wstring In(const std::wstring& relative) const { return temp_.File(relative); }
  std::vector<std::wstring> TempEntries() const { return Entries(temp_.Path()); }

  testfiles::CTempFolder temp_;
};

// The probe succeeds on an existing folder and on a missing path three levels deep, and both times
// leaves the temporary folder empty: it removes its test file and every folder it created. A
// folder that existed beforehand is kept.
TEST_F(FolderFilesTest, WritableFolderTestCreatesWhatIsMissingAndLeavesNothingBehind) {
  EXPECT_TRUE(IsFolderWritable(temp_.Path()));
  EXPECT_THAT(TempEntries(), IsEmpty());

  EXPECT_TRUE(IsFolderWritable(In(L"Orv\\OrvSafe\\deep")));
  EXPECT_THAT(TempEntries(), IsEmpty());

  MakeFolder(In(L"Orv"));
  EXPECT_TRUE(IsFolderWritable(In(L"Orv\\OrvSafe\\")));
  EXPECT_THAT(TempEntries(), ElementsAre(L"Orv"));  // it was there before
  EXPECT_THAT(Entries(In(L"Orv")), IsEmpty());

  // Forward slashes and a lower-case drive letter are accepted as well.
  std::wstring slashes = In(L"made/with/slashes");
  std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
  slashes[0] = L'c';
  EXPECT_TRUE(IsFolderWritable(slashes));
  EXPECT_THAT(TempEntries(), ElementsAre(L"Orv"));
}

// A file standing where a folder is needed makes the probe fail. The bar in "bad|name" cannot
// appear in a Windows name, so that probe fails only after "made" was created, and afterwards only
// the blocker remains.
TEST_F(FolderFilesTest, WritableFolderTestFailsCleanlyWhenAFolderCannotBeMade) {
  MakeFile(In(L"blocker"));
  EXPECT_FALSE(IsFolderWritable(In(L"blocker")));
  EXPECT_FALSE(IsFolderWritable(In(L"blocker\\sub")));
  // A folder made on the way is removed again after a later failure.
  EXPECT_FALSE(IsFolderWritable(In(L"made\\bad|name\\leaf")));
  EXPECT_THAT(TempEntries(), ElementsAre(L"blocker"));
}

// None of these paths has a letter, a colon and a separator in that order. They include bare
// letters, drive-relative paths, UNC and long-path prefixes, a digit or a colon in the letter's
// place, and a rooted path with no drive.
TEST(IsFolderWritable, WantsADriveLetterColonAndSeparator) {
  for (const wchar_t* path : {L"", L"C", L"C:", L"C:Windows", L"1:\\x", L"\\\\server\\share\\x",
                              L"relative\\x", L"\\\\?\\C:\\x", L"::\\x", L"\\x"}) {
    EXPECT_FALSE(IsFolderWritable(path)) << std::wstring(path).size();
  }
}

TEST(IsFolderWritable, TestFileIsNamedByTheGuidWithALowerCaseThirdGroup) {
  const GUID guid = {0x0A1B2C3D, 0x4E5F, 0xABCD, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  EXPECT_EQ(L"{0A1B2C3D-4E5F-abcd-0123-456789ABCDEF}", WritableTestFileName(guid));
}

// A subfolder that holds only ".keep" still counts as free, while one that holds an ordinary file
// does not.
TEST_F(FolderFilesTest, OrvSafeFolderIsFreeWhenMissingOrEmpty) {
  MakeFolder(In(L"empty"));
  MakeFolder(In(L"empty\\OrvSafe"));
  MakeFolder(In(L"taken"));
  MakeFolder(In(L"taken\\OrvSafe"));
  MakeFile(In(L"taken\\OrvSafe\\Orvsafe.exe"));
  MakeFolder(In(L"dotted"));
  MakeFolder(In(L"dotted\\OrvSafe"));
  MakeFile(In(L"dotted\\OrvSafe\\.keep"));
  MakeFolder(In(L"self"));
  MakeFolder(In(L"self\\orvsafe"));
  MakeFile(In(L"self\\orvsafe\\data.bin"));
  MakeFile(In(L"loose.txt"));

  EXPECT_TRUE(IsOrvSafeFolderFree(In(L"missing")));
  EXPECT_TRUE(IsOrvSafeFolderFree(In(L"empty")));
  EXPECT_TRUE(IsOrvSafeFolderFree(In(L"empty\\OrvSafe")));
  EXPECT_FALSE(IsOrvSafeFolderFree(In(L"taken")));
  EXPECT_FALSE(IsOrvSafeFolderFree(In(L"taken\\OrvSafe")));
  EXPECT_TRUE(IsOrvSafeFolderFree(In(L"dotted")));
  // A path ending in "\orvsafe" is inspected itself, whatever its case.
  EXPECT_FALSE(IsOrvSafeFolderFree(In(L"self\\orvsafe")));
  EXPECT_FALSE(IsOrvSafeFolderFree(In(L"self\\ORVSAFE")));
  EXPECT_TRUE(IsOrvSafeFolderFree(temp_.Path()));
}

TEST_F(FolderFilesTest, DeleteFolderTreeRemovesEverythingBelowAndTheFolder) {
  MakeFolder(In(L"tree"));
  MakeFolder(In(L"tree\\a"));
  MakeFolder(In(L"tree\\a\\b"));
  MakeFolder(In(L"tree\\empty"));
  MakeFile(In(L"tree\\top.txt"));
  MakeFile(In(L"tree\\a\\mid.txt"));
  MakeFile(In(L"tree\\a\\b\\deep.txt"));
  MakeFile(In(L"tree\\a\\b\\.hidden"));
  MakeFile(In(L"keep.txt"));
  // A trailing backslash is accepted. Dot-named files and empty subfolders are removed along with
  // the rest, and the sibling file stays.
  EXPECT_TRUE(DeleteFolderTree(In(L"tree\\")));
  EXPECT_THAT(TempEntries(), ElementsAre(L"keep.txt"));
}

// Paths longer than the usual limit: made and checked through "\\?\".
TEST_F(FolderFilesTest, DeleteFolderTreeFollowsChildPathsOfAnyLength) {
  // The tree is built through the "\\?\" form because its deepest file path passes 400 characters.
  // DeleteFolderTree is then given the plain root and must still remove every level.
  const std::wstring root = In(L"long");
  std::wstring folder = L"\\\\?\\" + root;
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  // Each level adds a separator, 60 d's and a level digit, 62 characters, and each file name is 40
  // f's plus ".txt", so six levels give more than 400 characters.
  const std::wstring segment(60, L'd');
  std::vector<std::wstring> files;
  for (int level = 0; level < 6; ++level) {
    folder += L"\\" + segment + std::to_wstring(level);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << level;
    files.push_back(folder + L"\\" + std::wstring(40, L'f') + L".txt");
    CHandle file(
        CreateFileW(files.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file.Valid()) << level;
  }
  ASSERT_GT(files.back().size(), 400u);
  // Two children share their first 200 characters: cutting the path there
  // would name the wrong one.
  MakeFile(In(L"long\\") + std::wstring(150, L'x') + L"1.txt");
  MakeFile(In(L"long\\") + std::wstring(150, L'x') + L"2.txt");

  EXPECT_TRUE(DeleteFolderTree(root));
  EXPECT_FALSE(Exists(root));
  EXPECT_THAT(TempEntries(), IsEmpty());
}

// While one file is open without delete sharing, deletion fails but still removes what it can: the
// free file goes, and the busy file stays with its folders. Once the handle closes at the end of
// the block, a second call clears the rest.
TEST_F(FolderFilesTest, DeleteFolderTreeReportsAFileItCannotDelete) {
  MakeFolder(In(L"tree"));
  MakeFolder(In(L"tree\\sub"));
  MakeFile(In(L"tree\\sub\\busy.txt"));
  MakeFile(In(L"tree\\free.txt"));
  {
    CHandle busy(CreateFileW(In(L"tree\\sub\\busy.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                             nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(busy.Valid());
    EXPECT_FALSE(DeleteFolderTree(In(L"tree")));
    EXPECT_THAT(Entries(In(L"tree")), ElementsAre(L"sub"));
    EXPECT_THAT(Entries(In(L"tree\\sub")), ElementsAre(L"busy.txt"));
  }
  EXPECT_TRUE(DeleteFolderTree(In(L"tree")));
  EXPECT_THAT(TempEntries(), IsEmpty());
}

// Empty text, a bare drive, a drive root, a relative name, a missing path and a file are all
// refused, and nothing in the temporary folder is touched.
TEST_F(FolderFilesTest, DeleteFolderTreeRefusesShortMissingAndFilePaths) {
  MakeFile(In(L"file.txt"));
  for (const std::wstring& path : {std::wstring(), std::wstring(L"C:"), std::wstring(L"C:\\"),
                                   std::wstring(L"abc"), In(L"missing"), In(L"file.txt")}) {
    EXPECT_FALSE(DeleteFolderTree(path)) << path.size();
  }
  EXPECT_THAT(TempEntries(), ElementsAre(L"file.txt"));
}

TEST_F(FolderFilesTest, RealPlatformAnswersForThePrefix) {
  IInstallFolderPlatform& platform = RealInstallFolderPlatform();
  int64_t free = -1;
  ASSERT_TRUE(platform.FreeSpaceMb(In(L"not\\there\\yet"), free));
  EXPECT_GT(free, 0);
  EXPECT_FALSE(platform.FreeSpaceMb(L"\\\\server\\share", free));
  EXPECT_FALSE(platform.FreeSpaceMb(L"", free));

  std::vector<std::wstring> roots;
  ASSERT_TRUE(platform.LogicalDrives(roots));
  EXPECT_NE(roots.end(), std::find(roots.begin(), roots.end(), L"C:\\"));
  EXPECT_EQ(roots.end(), std::find(roots.begin(), roots.end(), L"Z:\\"));
  EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), platform.DriveType(L"C:\\"));
  EXPECT_EQ(static_cast<UINT>(DRIVE_NO_ROOT_DIR), platform.DriveType(L"Q:\\"));

  std::wstring programFiles;
  ASSERT_TRUE(platform.ProgramFilesFolder(false, programFiles));
  EXPECT_EQ(L"C:\\", programFiles.substr(0, 3));

  MakeFolder(In(L"full"));
  MakeFile(In(L"full\\x"));
  MakeFolder(In(L"empty"));
  EXPECT_TRUE(platform.IsNonEmptyFolder(In(L"full")));
  EXPECT_FALSE(platform.IsNonEmptyFolder(In(L"empty")));
  EXPECT_FALSE(platform.IsNonEmptyFolder(In(L"missing")));
  EXPECT_TRUE(platform.IsFile(In(L"full\\x")));
  EXPECT_FALSE(platform.IsFile(In(L"full")));
  // Removing the only file turns the folder from non-empty into empty.
  EXPECT_TRUE(platform.RemoveFile(In(L"full\\x")));
  EXPECT_FALSE(platform.IsNonEmptyFolder(In(L"full")));
}

}  // namespace
