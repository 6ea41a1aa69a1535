/*
 * These tests cover how ChooseStartPageFolder picks a folder when it is given a fake install-path
 * platform that records its queries. The descriptor's own install directory wins without any
 * platform query. Failing that, Program Files on the system drive is tried first, then the other
 * drives in drive-list order. The system root is a last resort for fresh installs only. The tests
 * also check that probing for a candidate leaves no folders behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/InstallPathFake.h"
#include "wizard/StartPageFolder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint64_t kMb = 1048576;

// Defaults to a fresh install that needs 2048 MB.
StartPageFolderNeeds Needs(bool fresh = true, int64_t requiredMb = 2048) {
  StartPageFolderNeeds needs;
  needs.requiredSpaceMb = requiredMb;
  needs.freshInstall = fresh;
  return needs;
}

// The first |count| drives asked for their type.
std::vector<std::wstring> FirstTypes(const CFakeInstallPathPlatform& platform, size_t count) {
  std::vector<std::wstring> types = platform.Calls(L"type");
  // Later type queries are cut off so that each test only pins down the order in which the search
  // begins.
  if (types.size() > count) types.resize(count);
  return types;
}

TEST(StartPageFolder, TheDescriptorsInstallDirectoryComesFirst) {
  CFakeInstallPathPlatform platform;
  StartPageFolderNeeds needs = Needs();
  needs.installDirectory = L"D:\\Chosen\\OrvSafe";
  EXPECT_EQ(L"D:\\Chosen\\OrvSafe", ChooseStartPageFolder(platform, needs));
  // An empty call log shows that the chooser returns before it asks the platform anything.
  EXPECT_THAT(platform.calls, IsEmpty());
}

TEST(StartPageFolder, ProgramFilesOnTheSystemDriveAndNothingLeftBehind) {
  testfiles::CTempFolder temp;
  CFakeInstallPathPlatform platform;
  platform.programFiles = temp.File(L"PF");
  platform.systemFolder = L"C:\\windows\\system32";
  platform.driveLetters = L"AC";
  platform.driveTypes[L'A'] = DRIVE_REMOVABLE;
  EXPECT_EQ(temp.File(L"PF\\Orv\\Orvsafe"), ChooseStartPageFolder(platform, Needs()));
  // The system drive, taken from systemFolder, is asked first, even though A comes earlier in the
  // drive list.
  EXPECT_THAT(FirstTypes(platform, 1), ElementsAre(L"C"));
  // PF did not exist before, so any folder made while probing must have been removed again.
  EXPECT_FALSE(PathExists(temp.File(L"PF")));
}

TEST(StartPageFolder, OtherDrivesInTheOrderOfTheDriveList) {
  testfiles::CTempFolder temp;
  CFakeInstallPathPlatform platform;
  platform.programFiles = L"E:" + temp.Path().substr(2) + L"\\PF";  // moved to each drive
  platform.systemFolder = L"E:\\windows\\system32";
  platform.driveLetters = L"AEC";
  platform.driveTypes[L'A'] = DRIVE_REMOVABLE;
  // E has 100 MB against the 2048 MB required, so it is rejected. The query order E, A, E, C is
  // the system drive followed by the drive list in order.
  platform.availableBytes[L'E'] = 100 * kMb;  // not more than 100 MB
  EXPECT_EQ(temp.File(L"PF\\Orv\\Orvsafe"), ChooseStartPageFolder(platform, Needs()));
  EXPECT_THAT(FirstTypes(platform, 4), ElementsAre(L"E", L"A", L"E", L"C"));
}

TEST(StartPageFolder, AnUnreadableProgramFilesFolderGivesTheUsualName) {
  // The test records the earlier state so it checks that the folder is unchanged, not that it is
  // absent.
  const bool orvExisted = PathExists(L"C:\\Program Files\\Orv");
  CFakeInstallPathPlatform platform;
  platform.systemFolder = L"C:\\windows\\system32";
  // With no programFiles set on the fake, the chooser uses the usual Program Files path.
  EXPECT_EQ(L"C:\\Program Files\\Orv\\Orvsafe", ChooseStartPageFolder(platform, Needs()));
  EXPECT_EQ(orvExisted, PathExists(L"C:\\Program Files\\Orv"));
}

TEST(StartPageFolder, TheSystemRootIsTheLastResortOfAFreshInstall) {
  const bool orvExisted = PathExists(L"C:\\Orv");
  testfiles::CTempFolder temp;
  // Because PF is a file, no candidate below it can be created.
  testfiles::Write(temp.File(L"PF"), {1});  // a file: no folder can be made below it
  struct {
    const char* name;
    bool fresh;
    int64_t requiredMb;
    uint64_t available;
    const wchar_t* folder;
  } const kCases[] = {
      {"candidate cannot be made", true, 2048, 4096 * kMb, L"C:\\Orv\\OrvSafe"},
      {"too little for a candidate", true, 50, 80 * kMb, L"C:\\Orv\\OrvSafe"},
      {"too little for the required size", true, 2048, 2048 * kMb, L""},
      {"upgrade", false, 2048, 4096 * kMb, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CFakeInstallPathPlatform platform;
    platform.programFiles = temp.File(L"PF");
    platform.systemFolder = L"C:\\windows\\system32";
    platform.availableBytes[L'C'] = c.available;
    EXPECT_EQ(c.folder, ChooseStartPageFolder(platform, Needs(c.fresh, c.requiredMb)));
    // Whatever is chosen, the root folder on C must be left as it was found.
    EXPECT_EQ(orvExisted, PathExists(L"C:\\Orv"));
  }
}

}  // namespace
