/*
 * Runs the install-folder choice against CFakeFolderPlatform. The fake's fields set free space per
 * drive letter, drive types, solid-state drives, writability, the root list and Program Files, and
 * it records each platform query as a kind and an argument, so tests can check the order of reads
 * and tries. ChooseInstallFolder first tests the incoming path and keeps it when it is fast or
 * roomy. Otherwise it searches the fixed drives for a folder, first at the comfortable space and
 * then at the required space. ChooseDefaultInstallDir builds the candidate under Program Files,
 * clears or numbers a stale folder there, runs that search and ends the result in an OrvSafe
 * folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/DefaultInstallFolder.h"
#include "config/DefaultInstallFolderPaths.h"
#include "tests/config/DefaultInstallFolderFake.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Paths = std::vector<std::wstring>;

const std::wstring kProgramFiles = L"C:\\Program Files (x86)";
// Matches what the fake's default Program Files gives on drive C, so free-space and writability
// expectations on C compare against it.
const std::wstring kCandidate = kProgramFiles + L"\\Orv\\OrvSafe";
// Lies on drive C, so its free space comes from freeMb[L'C'].
const std::wstring kIncoming = L"C:\\Custom\\Place";
// Required space in MB; its comfortable space is 20480, so 2047 and 20479 below are the boundary
// values on each side.
constexpr int64_t kRequired = 2048;

// Accepts exactly one path, so the first accepted try shows where the search stopped.
CFakeFolderPlatform::Predicate Only(const std::wstring& accepted) {
  return [accepted](const std::wstring& path) { return path == accepted; };
}

// Rejects every path, which drives the search through all of its tries.
CFakeFolderPlatform::Predicate Never() {
  return [](const std::wstring&) { return false; };
}

TEST(ComfortableSpace, IsTenTimesMoreForTheMachineThatIsItsOwnProxy) {
  // 2048 gives ten times as much, 20480, while 51200 gives only four times as much, 204800, so the
  // factor depends on the required amount.
  EXPECT_EQ(20480, ComfortableSpaceMb(2048));
  EXPECT_EQ(204800, ComfortableSpaceMb(51200));
}

// The fake holds no free space for a UNC path, so the read fails; the path is kept, the call
// succeeds and exactly one query is made.
TEST(ChooseInstallFolder, KeepsThePathWhenItsFreeSpaceCannotBeRead) {
  CFakeFolderPlatform platform;
  std::wstring path = L"\\\\server\\share\\OrvSafe";
  EXPECT_TRUE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(L"\\\\server\\share\\OrvSafe", path);
  EXPECT_THAT(platform.calls, ElementsAre(L"free \\\\server\\share\\OrvSafe"));
}

// A solid-state drive or a running driver needs only the required space and writability, and the
// OrvSafe folder check is ignored. A rotating drive needs at least the comfortable space, 20480
// counting, and a free OrvSafe folder. Any other case starts a drive search.
TEST(ChooseInstallFolder, KeepsAFastOrRoomyPathWithoutSearching) {
  struct {
    const char* name;
    bool solidState;
    bool driverRunning;
    int64_t free;
    bool writable;
    bool orvSafeFree;
    bool kept;
  } const kCases[] = {
      {"solid-state with the required space", true, false, 3000, true, false, true},
      {"client driver running", false, true, 3000, true, false, true},
      {"solid-state but not writable", true, false, 3000, false, true, false},
      {"solid-state below the required space", true, false, 2047, true, true, false},
      {"rotating with the comfortable space", false, false, 20480, true, true, true},
      {"comfortable but the OrvSafe folder is taken", false, false, 30000, true, false, false},
      {"rotating below the comfortable space", false, false, 20479, true, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CFakeFolderPlatform platform;
    platform.freeMb[L'C'] = c.free;
    if (c.solidState) platform.solidState.insert(L'C');
    platform.driverRunning = c.driverRunning;
    const bool writable = c.writable;
    platform.writable = [writable](const std::wstring&) { return writable; };
    const bool orvSafeFree = c.orvSafeFree;
    platform.orvSafeFree = [orvSafeFree](const std::wstring&) { return orvSafeFree; };
    platform.roots.clear();  // a search ends at once with an empty path
    std::wstring path = kIncoming;
    EXPECT_TRUE(ChooseInstallFolder(platform, kRequired, path));
    EXPECT_EQ(c.kept ? kIncoming : L"", path);
    // The path is kept exactly when no drive listing was asked for.
    EXPECT_EQ(c.kept, platform.Calls(L"drives").empty());
  }
}

// C has 10000 MB, between 2048 and 20480, and it is the only drive. The search does not try the
// candidate itself. It tries the incoming path, then the same path with the fake's tick count
// 123456 appended, then a numbered folder in Program Files, then one at the drive root.
TEST(DriveSearch, OneDriveBetweenRequiredAndComfortableLowersTheThresholdAndTriesTheIncomingPath) {
  struct {
    const char* name;
    CFakeFolderPlatform::Predicate writable;
    bool found;
    std::wstring path;
  } const kCases[] = {
      {"incoming path", Only(kIncoming), true, kIncoming},
      {"incoming path with the tick count", Only(kIncoming + L"123456"), true,
       kIncoming + L"123456"},
      {"program files with OrvSafe and the tick count", Only(kProgramFiles + L"\\OrvSafe123456"),
       true, kProgramFiles + L"\\OrvSafe123456"},
      {"the drive's OrvSafe folder with the tick count", Only(L"C:\\OrvSafe123456"), true,
       L"C:\\OrvSafe123456"},
      {"nothing writable", Never(), false, kIncoming},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CFakeFolderPlatform platform;
    platform.freeMb[L'C'] = 10000;
    platform.writable = c.writable;
    std::wstring path = kIncoming;
    EXPECT_EQ(c.found, ChooseInstallFolder(platform, kRequired, path));
    EXPECT_EQ(c.path, path);
    // Candidate A's space is read once: no second pass.
    EXPECT_THAT(platform.Calls(L"free"), ElementsAre(kIncoming, kCandidate));
    // The first writable query is the incoming path itself, because its own roomy test fails on
    // free space before writability is asked.
    const Paths tried = platform.Calls(L"writable");
    ASSERT_FALSE(tried.empty());
    EXPECT_EQ(kIncoming, tried.front());
    if (!c.found) {
      EXPECT_THAT(tried, ElementsAre(kIncoming, kIncoming + L"123456",
                                     kProgramFiles + L"\\OrvSafe123456", L"C:\\OrvSafe123456"));
    }
  }
}

// The incoming path is writable but its OrvSafe folder is taken, so the next try, the numbered
// form of the same path, wins.
TEST(DriveSearch, AWritableFolderThatHoldsAClientIsPassedOver) {
  CFakeFolderPlatform platform;
  platform.freeMb[L'C'] = 10000;
  platform.orvSafeFree = [](const std::wstring& path) { return path != kIncoming; };
  std::wstring path = kIncoming;
  EXPECT_TRUE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(kIncoming + L"123456", path);
}

// 2047 MB is below the required 2048, so no folder is tried for writability; the candidate's space
// is read on both passes and the path is left as it was.
TEST(DriveSearch, OneDriveBelowTheRequiredSpaceGivesUp) {
  CFakeFolderPlatform platform;
  platform.freeMb[L'C'] = 2047;
  std::wstring path = kIncoming;
  EXPECT_FALSE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(kIncoming, path);
  EXPECT_THAT(platform.Calls(L"writable"), IsEmpty());
  // A second pass at the required space, then the search gives up.
  EXPECT_THAT(platform.Calls(L"free"), ElementsAre(kIncoming, kCandidate, kCandidate));
}

// The other drive's candidate changes only the leading letter, so the later "C" segments in the
// path survive; C's 1000 MB is below required, so no writable try happens on C.
TEST(DriveSearch, CandidateForAnotherDriveReplacesOnlyTheFirstCharacter) {
  CFakeFolderPlatform platform;
  platform.programFiles = L"C:\\Apps\\C\\Program Files";
  platform.roots = {L"C:\\", L"D:\\"};
  platform.freeMb[L'C'] = 1000;
  platform.freeMb[L'D'] = 50000;
  std::wstring path = L"C:\\Apps\\C\\Program Files\\Orv\\OrvSafe";
  EXPECT_TRUE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(L"D:\\Apps\\C\\Program Files\\Orv\\OrvSafe", path);
  EXPECT_THAT(platform.Calls(L"writable"), ElementsAre(L"D:\\Apps\\C\\Program Files\\Orv\\OrvSafe"));
  // The relocated Program Files folder is created on D rather than looked up.
  EXPECT_THAT(platform.Calls(L"program-files"), ElementsAre(L"create"));
}

// Removable, CD and remote drives are skipped despite their 90000 MB, so every free-space read is
// on C, and C's 1000 MB ends the search with false.
TEST(DriveSearch, SkipsDrivesThatAreNotFixed) {
  CFakeFolderPlatform platform;
  platform.roots = {L"A:\\", L"C:\\", L"E:\\", L"P:\\"};
  platform.driveTypes = {{L'A', DRIVE_REMOVABLE}, {L'E', DRIVE_CDROM}, {L'P', DRIVE_REMOTE}};
  platform.freeMb = {{L'A', 90000}, {L'C', 1000}, {L'E', 90000}, {L'P', 90000}};
  std::wstring path = kIncoming;
  EXPECT_FALSE(ChooseInstallFolder(platform, kRequired, path));
  for (const std::wstring& read : platform.Calls(L"free")) EXPECT_EQ(L'C', read[0]);
}

// Both drives are roomy but nothing is writable: 1 incoming try plus 2 passes × 2 drives × 4
// folders gives 17 tries.
TEST(DriveSearch, RetriesEveryDriveAtTheRequiredSpaceBeforeGivingUp) {
  CFakeFolderPlatform platform;
  platform.roots = {L"C:\\", L"D:\\"};
  platform.freeMb = {{L'C', 30000}, {L'D', 30000}};
  platform.writable = Never();
  std::wstring path = kIncoming;
  EXPECT_FALSE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(kIncoming, path);
  // The roomy test of the incoming path, then two passes of four folders
  // on each drive.
  const Paths tried = platform.Calls(L"writable");
  ASSERT_EQ(17u, tried.size());
  EXPECT_EQ(kIncoming, tried[0]);
  EXPECT_THAT(Paths(tried.begin() + 1, tried.begin() + 5),
              ElementsAre(kCandidate, kCandidate + L"123456", kProgramFiles + L"\\OrvSafe123456",
                          L"C:\\OrvSafe123456"));
  // The fifth try (index 4) was C's last folder, so D's candidate starts at index 5.
  EXPECT_EQ(L"D:\\Program Files (x86)\\Orv\\OrvSafe", tried[5]);
  EXPECT_EQ(L"D:\\OrvSafe123456", tried[8]);
  EXPECT_EQ(kCandidate, tried[9]);  // the second pass starts again at C
}

// C is roomy but fails every try until D's space has been read. D's 1000 MB is below required, and
// as the last drive it sends the search back to C, where the candidate now succeeds without any
// try on D.
TEST(DriveSearch, LastDriveBelowRequiredRestartsWithTheFirstDrive) {
  CFakeFolderPlatform platform;
  platform.roots = {L"C:\\", L"D:\\"};
  platform.freeMb = {{L'C', 30000}, {L'D', 1000}};
  // Writable only once the search has looked at D.
  platform.writable = [&platform](const std::wstring&) {
    for (const std::wstring& read : platform.Calls(L"free")) {
      if (read[0] == L'D') return true;
    }
    return false;
  };
  std::wstring path = kIncoming;
  EXPECT_TRUE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(kCandidate, path);
  for (const std::wstring& tried : platform.Calls(L"writable")) EXPECT_EQ(L'C', tried[0]);
  EXPECT_THAT(platform.Calls(L"free"),
              ElementsAre(kIncoming, kCandidate, L"D:\\Program Files (x86)\\Orv\\OrvSafe",
                          kCandidate));
}

// D has 5000 MB, below comfortable, on the last drive. After the incoming try and C's four
// folders, tries 5 and 6 are the incoming path and its numbered form, both on C. Try 7 is D's
// numbered Program Files folder, and it succeeds.
TEST(DriveSearch, IncomingPathOnTheLastDriveComesBeforeItsNumberedFolders) {
  CFakeFolderPlatform platform;
  platform.roots = {L"C:\\", L"D:\\"};
  platform.freeMb = {{L'C', 30000}, {L'D', 5000}};
  platform.writable = [](const std::wstring& path) { return path[0] == L'D'; };
  std::wstring path = kIncoming;
  EXPECT_TRUE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(L"D:\\Program Files (x86)\\OrvSafe123456", path);
  const Paths tried = platform.Calls(L"writable");
  ASSERT_EQ(8u, tried.size());
  EXPECT_EQ(kIncoming, tried[5]);
  EXPECT_EQ(kIncoming + L"123456", tried[6]);
}

// An unreadable drive list fails and leaves the path. A list with no fixed drive succeeds but
// gives an empty path.
TEST(DriveSearch, EndsWhenTheDrivesCannotBeListedOrNoneIsFixed) {
  CFakeFolderPlatform platform;
  platform.freeMb[L'C'] = 1000;
  platform.drivesReadable = false;
  std::wstring path = kIncoming;
  EXPECT_FALSE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(kIncoming, path);

  platform.drivesReadable = true;
  platform.driveTypes[L'C'] = DRIVE_REMOTE;
  EXPECT_TRUE(ChooseInstallFolder(platform, kRequired, path));
  EXPECT_EQ(L"", path);
}

TEST(DriveSearch, TheOwnProxyMachineWantsMoreRoom) {
  // With 150000 MB, 2048 needs only 20480 and keeps the path at once. 51200 needs 204800, so
  // drives are searched, though the incoming path is still the result.
  for (const int64_t required : {int64_t{2048}, int64_t{51200}}) {
    CFakeFolderPlatform platform;
    platform.freeMb[L'C'] = 150000;
    std::wstring path = kIncoming;
    EXPECT_TRUE(ChooseInstallFolder(platform, required, path));
    EXPECT_EQ(kIncoming, path);
    EXPECT_EQ(required == 51200, !platform.Calls(L"drives").empty()) << required;
  }
}

// A machine with no client installed, no known folder and the standard required space.
InstallFolderNeeds FreshMachine() { return InstallFolderNeeds{false, L"", kRequired}; }

// An installed client returns false before any platform call; an unknown Program Files returns
// false with the directory untouched.
TEST(ChooseDefaultInstallDir, LeavesAnInstalledClientsFolderAndAnUnknownProgramFilesAlone) {
  CFakeFolderPlatform platform;
  std::wstring directory = L"unchanged";
  EXPECT_FALSE(ChooseDefaultInstallDir(platform, {true, L"D:\\Orv\\OrvSafe", kRequired}, directory));
  EXPECT_THAT(platform.calls, IsEmpty());
  platform.programFilesKnown = false;
  EXPECT_FALSE(ChooseDefaultInstallDir(platform, FreshMachine(), directory));
  EXPECT_EQ(L"unchanged", directory);
}

// A plain file sitting at the candidate path is removed so that a folder can be made there.
TEST(ChooseDefaultInstallDir, ProposesOrvOrvSafeUnderProgramFiles) {
  CFakeFolderPlatform platform;
  platform.freeMb[L'C'] = 50000;
  platform.files.insert(kCandidate);
  std::wstring directory;
  ASSERT_TRUE(ChooseDefaultInstallDir(platform, FreshMachine(), directory));
  EXPECT_EQ(kCandidate, directory);
  EXPECT_THAT(platform.Calls(L"program-files"), ElementsAre(L"look"));
  EXPECT_THAT(platform.Calls(L"remove-file"), ElementsAre(kCandidate));
}

// A non-empty candidate folder is deleted only when no client is flagged and its driver is not
// running. If deletion fails, the numbered folder is used, ending in OrvSafe.
TEST(ChooseDefaultInstallDir, ClearsAStaleClientFolderOrNumbersTheCandidate) {
  struct {
    const char* name;
    InstallFolderNeeds needs;
    bool driverRunning;
    bool deletable;
    bool deleteTried;
    std::wstring directory;
  } const kCases[] = {
      {"stale folder deleted", FreshMachine(), false, true, true, kCandidate},
      {"stale folder that cannot be deleted", FreshMachine(), false, false, true,
       kCandidate + L"123456\\OrvSafe"},
      {"a client is installed", {true, L"", kRequired}, false, false, false, kCandidate},
      {"the client's driver runs", FreshMachine(), true, false, false, kCandidate},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CFakeFolderPlatform platform;
    platform.freeMb[L'C'] = 50000;
    platform.driverRunning = c.driverRunning;
    platform.nonEmptyFolders.insert(kCandidate);
    if (!c.deletable) platform.undeletableFolders.insert(kCandidate);
    std::wstring directory;
    ASSERT_TRUE(ChooseDefaultInstallDir(platform, c.needs, directory));
    EXPECT_EQ(c.directory, directory);
    EXPECT_EQ(c.deleteTried, !platform.Calls(L"delete-tree").empty());
  }
}

// Whether the search gives up on space or finds no fixed drive, the Program Files candidate stays
// and the call still succeeds.
TEST(ChooseDefaultInstallDir, KeepsTheCandidateWhenTheSearchFindsNothing) {
  struct {
    const char* name;
    int64_t free;
    UINT driveType;
  } const kCases[] = {
      {"the only drive is below the required space", 1000, DRIVE_FIXED},
      {"no fixed drive is listed", 1000, DRIVE_REMOTE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CFakeFolderPlatform platform;
    platform.freeMb[L'C'] = c.free;
    platform.driveTypes[L'C'] = c.driveType;
    std::wstring directory;
    ASSERT_TRUE(ChooseDefaultInstallDir(platform, FreshMachine(), directory));
    EXPECT_EQ(kCandidate, directory);
  }
}

// The numbered root folder does not end in OrvSafe, so OrvSafe is appended to it.
TEST(ChooseDefaultInstallDir, EnsuresOrvSafeAtTheEndOfTheChosenFolder) {
  CFakeFolderPlatform platform;
  platform.freeMb[L'C'] = 10000;
  platform.writable = Only(L"C:\\OrvSafe123456");
  std::wstring directory;
  ASSERT_TRUE(ChooseDefaultInstallDir(platform, FreshMachine(), directory));
  EXPECT_EQ(L"C:\\OrvSafe123456\\OrvSafe", directory);
}

TEST(InstallPaths, OrvSafeIsKeptInAnyCaseAndAppendedToOtherNames) {
  // A final segment equal to OrvSafe in any case is kept; a near name such as OrvSafe1 gets
  // OrvSafe appended, and a root gets it without a doubled separator.
  const std::pair<std::wstring, std::wstring> kCases[] = {
      {L"C:\\x\\orvsafe", L"C:\\x\\orvsafe"},
      {L"C:\\x\\ORVSAFE", L"C:\\x\\ORVSAFE"},
      {L"C:\\x\\OrvSafe1", L"C:\\x\\OrvSafe1\\OrvSafe"},
      {L"C:\\x\\MyOrvSafe", L"C:\\x\\MyOrvSafe\\OrvSafe"},
      {L"C:\\x\\Orv", L"C:\\x\\Orv\\OrvSafe"},
      {L"D:\\", L"D:\\OrvSafe"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.second, installpaths::WithOrvSafe(c.first));
  // Only the first character is swapped, and an empty path stays empty.
  EXPECT_EQ(L"D:\\C\\C:", installpaths::OnDrive(L"C:\\C\\C:", L'D'));
  EXPECT_EQ(L"", installpaths::OnDrive(L"", L'D'));
}

}  // namespace
