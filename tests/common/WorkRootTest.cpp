#include "common/WorkRoot.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "common/FileSystem.h"
#include "common/FinalPath.h"
#include "common/PrivateFolder.h"
#include "common/TextConvert.h"
#include "tests/support/FolderLink.h"
#include "tests/support/FolderSecurity.h"
#include "tests/support/TestFiles.h"

namespace {

std::wstring SystemTemp() {
  wchar_t windows[MAX_PATH] = {};
  GetSystemWindowsDirectoryW(windows, MAX_PATH);
  return WithBackslash(windows) + L"Temp\\";
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The root of an elevated run lies where the user cannot change anything on
// the way (the system's temporary folder), never in the user's own
// temporary folder; it is private, and nobody can rename or replace it while
// the run holds it.
TEST(WorkRoot, LiesInTheSystemTemporaryFolderHeldAndPrivate) {
  const std::wstring root = WorkFolder();
  ASSERT_FALSE(root.empty());
  ASSERT_TRUE(RunHasAdministratorRights()) << "the tests run as an administrator";
  EXPECT_TRUE(StartsWith(root, SystemTemp() + L"OrvEntInstaller.{")) << testing::PrintToString(root);
  EXPECT_FALSE(StartsWith(root, UserTempFolder())) << testing::PrintToString(root);
  EXPECT_EQ(root.back(), L'\\');
  EXPECT_EQ(WorkFolder(), root) << "one root per run";
  EXPECT_TRUE(IsPrivateFolder(root));

  const std::wstring folder = root.substr(0, root.size() - 1);
  EXPECT_FALSE(MoveFileW(folder.c_str(), (folder + L".moved").c_str()))
      << "the held root was renamed";
  EXPECT_FALSE(RemoveDirectoryW(folder.c_str())) << "the held root was removed";
  EXPECT_TRUE(FolderExists(folder));
}

TEST(WorkRoot, ContainsOnlyWhatLiesBelowARoot) {
  const std::wstring root = WorkFolder();
  ASSERT_FALSE(root.empty());
  const std::wstring bare = root.substr(0, root.size() - 1);
  struct Case {
    std::wstring path;
    bool inside;
  } cases[] = {
      {root, true},
      {bare, true},
      {root + L"{5D71384B-38EA-4fe7-8C03-64840F939E27}\\DownLoad\\setup.exe", true},
      {ToLower(root) + L"a.dll", true},
      {L"\\\\?\\" + root + L"a.dll", true},  // the form that lifts the length limit
      {bare + L"evil\\a.dll", false},          // a sibling whose name begins the same
      {root + L"..\\" + L"other\\a.dll", false},  // ".." climbs out
      {root + L"a\\..\\..\\b", false},
      {UserTempFolder() + L"a.dll", false},
      {SystemTemp() + L"a.dll", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CWorkRoot::Instance().Contains(c.path), c.inside) << testing::PrintToString(c.path);
  }
}

// A restart deletes by name whatever stands there by then: only names in
// the root, which nobody but the administrators can change, are scheduled.
TEST(WorkRoot, SchedulesDeletionAtRestartOnlyInsideTheRoot) {
  testfiles::CTempFolder user;
  testfiles::Write(user.File(L"kept.txt"), {'k'});
  EXPECT_FALSE(ScheduleDeleteInWorkRoot(user.File(L"kept.txt")));
  EXPECT_FALSE(ScheduleDeleteInWorkRoot(SystemTemp() + L"kept.txt"));
}

// A parent that is a link is never used, and nothing is made where it
// points.
TEST(WorkRoot, RefusesALinkAsTheParent) {
  testfiles::CTempFolder temp;
  testfiles::CTempFolder victim;
  CFolderLink link(temp.File(L"parent"), victim.Path());
  ASSERT_TRUE(link.Made());
  std::wstring made;
  CHandle held;
  EXPECT_FALSE(MakeCheckedFolder(link.Path(), L"x.", &made, &held));
  EXPECT_TRUE(made.empty());
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((victim.Path() + L"\\x.*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a folder was made through the link";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// Every new folder has a fresh name, is held, and sits where it was asked
// for.
TEST(WorkRoot, MakesFreshCheckedFolders) {
  testfiles::CTempFolder temp;
  std::wstring first, second;
  CHandle firstHeld, secondHeld;
  ASSERT_TRUE(MakeCheckedFolder(temp.Path(), L"x.", &first, &firstHeld));
  ASSERT_TRUE(MakeCheckedFolder(temp.Path(), L"x.", &second, &secondHeld));
  EXPECT_NE(first, second);
  EXPECT_TRUE(firstHeld.Valid() && secondHeld.Valid());
  EXPECT_TRUE(StartsWith(first, WithBackslash(temp.Path()) + L"x.{")) << testing::PrintToString(first);
  const std::wstring final = FinalPathOf(firstHeld.Get());
  EXPECT_TRUE(final.empty() || EqualsIgnoringCase(WithBackslash(final), first))
      << testing::PrintToString(final);
  firstHeld.Reset();
  secondHeld.Reset();
}

}  // namespace
