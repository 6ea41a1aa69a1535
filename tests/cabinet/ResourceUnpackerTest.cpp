/*
 * Exercises the resource unpacker: GUID folder names, unpacking test cabinet resources into a
 * target through a scratch folder, unpacking into a fresh folder of the work root, and the
 * folder-tree helpers. Scratch and target folders are CTempFolder instances. CountEntries checks
 * that each unpack leaves its scratch folder empty, whether it succeeds or fails.
 */
#include "cabinet/ResourceUnpacker.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "common/FolderTree.h"
#include "tests/support/TestFiles.h"
#include "common/WorkRoot.h"

namespace {

using testfiles::CTempFolder;

// Counts direct entries other than "." and ".."; an unlistable folder counts as 0.
size_t CountEntries(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  size_t count = 0;
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") ++count;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

std::string Text(const std::wstring& path) {
  const testfiles::Bytes bytes = testfiles::Read(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(ResourceUnpacker, GuidNamesHaveTheirFixedForm) {
  const std::wstring guid = NewGuidText();
  // Braces around hex groups of 8, 4, 4, 4 and 12 digits, with each group's letter case fixed by
  // the pattern.
  const std::wregex form(L"\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
  EXPECT_TRUE(std::regex_match(guid, form)) << guid;
  // A second call must give different text.
  EXPECT_NE(NewGuidText(), guid);
}

TEST(ResourceUnpacker, CabinetResourceExtractsAndItsScratchFileIsDeleted) {
  CTempFolder scratch, target;
  const std::wstring into = target.File(L"new\\folder");
  // The target is two levels that do not exist yet, so the call must create them.
  ASSERT_TRUE(UnpackResourceInto(nullptr, L"TESTCAB", 501, into, scratch.Path()));
  EXPECT_EQ(Text(into + L"\\a.txt"), "alpha\n");
  EXPECT_EQ(Text(into + L"\\sub\\dir\\b.txt"), "beta in a sub-folder\n");
  EXPECT_EQ(CountEntries(scratch.Path()), 0u);
}

TEST(ResourceUnpacker, FailuresLeaveNoScratchFile) {
  CTempFolder scratch, target;
  EXPECT_FALSE(UnpackResourceInto(nullptr, L"TESTCAB", 502, target.Path(), scratch.Path()));
  EXPECT_FALSE(UnpackResourceInto(nullptr, L"TESTCAB", 999, target.Path(), scratch.Path()));
  EXPECT_EQ(CountEntries(scratch.Path()), 0u);
}

TEST(ResourceUnpacker, FreshFolderIsAGuidFolderOfTheWorkRoot) {
  std::wstring folder;
  ASSERT_TRUE(UnpackResourceToFreshFolder(nullptr, L"TESTCAB", 501, &folder));
  // rfind from position 0 can only match at the start, which makes this a prefix test against
  // WorkFolder().
  EXPECT_EQ(folder.rfind(WorkFolder(), 0), 0u) << folder;
  EXPECT_EQ(folder.substr(folder.size() - 5), L"}.tmp");
  EXPECT_EQ(Text(folder + L"\\sub\\dir\\b.txt"), "beta in a sub-folder\n");
  EXPECT_TRUE(DeleteFolderTree(folder));
  // Deleting the already removed folder again must report failure.
  EXPECT_FALSE(DeleteFolderTree(folder));

  std::wstring none = L"unchanged";
  EXPECT_FALSE(UnpackResourceToFreshFolder(nullptr, L"TESTCAB", 502, &none));
  // On failure the output string is left as it was.
  EXPECT_EQ(none, L"unchanged");
}

TEST(ResourceUnpacker, DeleteFolderTreeTakesReadOnlyAndLongPaths) {
  CTempFolder temp;
  std::wstring deep = temp.File(L"tree");
  // Six components of 30 characters, each with its separator, add 186 characters to the base path
  // and push it past 200.
  for (int i = 0; i < 6; ++i) deep += L"\\" + std::wstring(30, static_cast<wchar_t>(L'a' + i));
  ASSERT_TRUE(CreateFolderTree(deep));
  ASSERT_GT(deep.size(), 200u);
  testfiles::Write(deep + L"\\file.txt", {'x'});
  SetFileAttributesW((deep + L"\\file.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(DeleteFolderTree(temp.File(L"tree")));
  EXPECT_EQ(GetFileAttributesW(temp.File(L"tree").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
