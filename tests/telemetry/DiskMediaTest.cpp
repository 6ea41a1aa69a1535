/*
 * Runs IsSolidStateDrive, IsLocalFixedDisk, DiskNumberOfDrive and HasOtherSolidStateDisk against
 * CFakeDiskPlatform, which records each call as a string so the tests can check which sources were
 * asked and in what order. A drive letter is first mapped to a disk number. IsSolidStateDrive then
 * asks the rotation probe, the WMI model, the SMART, pass-through and miniport identify requests
 * and the storage media type, stopping at the first that reports solid-state. A RAID model is
 * marked between open-dio and close-dio. HasOtherSolidStateDisk asks only the rotation probe of
 * the other local disks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "telemetry/DiskMedia.h"
#include "tests/telemetry/DiskMediaFake.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Calls = std::vector<std::string>;

// Rotation rate 1 reads as non-rotating. 7200 with a WD model that no table marks solid-state
// reads as rotating.
const IdentifyData kSolidState = MakeIdentify(1, "SOME DISK");
const IdentifyData kRotating = MakeIdentify(7200, "WDC WD10EZEX-08WN4A0");

// Drive C on disk 0 whose sources are set per case.
struct SourceCase {
  const char* name;
  // An unset optional makes that source give no answer. A set one answers with that data.
  std::optional<IdentifyData> direct;
  std::optional<std::wstring> wmiModel;
  std::optional<IdentifyData> smart;
  std::optional<IdentifyData> passThrough;
  std::optional<IdentifyData> miniport;
  // The media type the storage provider reports. The cases below show that 4 is judged solid-state
  // and 3 is not.
  std::optional<UINT> mediaType;
  bool expected;
  Calls sources;  // the sources asked, in order
};

TEST(IsSolidStateDrive, AsksTheSourcesInOrderAndStopsAtTheFirstThatSaysSolidState) {
  // The cases show several rules. The WMI model is asked only when the rotation probe gives no
  // answer. The model inside an answering probe is classified too, as in case two. Among SMART,
  // pass-through and miniport, the first that answers ends that stage even when it says rotating,
  // which leaves the storage media type to decide.
  const SourceCase kCases[] = {
      {"the rotation probe says non-rotating", kSolidState, {}, {}, {}, {}, {}, true,
       {"direct 0"}},
      {"a 7200 rpm disk with a brand-prefix model", MakeIdentify(7200, "KINGSTON SA400S37240G"),
       L"WDC WD10EZEX", {}, {}, {}, {}, true, {"direct 0"}},
      {"no probe answer: the WMI model classifies", {}, L"ATA Samsung SSD 850 EVO 250GB", {}, {},
       {}, {}, true, {"direct 0", "wmi-model C"}},
      {"SMART identify says non-rotating", kRotating, {}, kSolidState, kRotating, kRotating, 3,
       true, {"direct 0", "smart 0"}},
      {"ATA pass-through after a silent SMART", {}, L"WDC WD10EZEX", {}, kSolidState, {}, {},
       true, {"direct 0", "wmi-model C", "smart 0", "passthrough 0"}},
      {"the miniport identify after both others", kRotating, {}, {}, {}, kSolidState, {}, true,
       {"direct 0", "smart 0", "passthrough 0", "miniport 0"}},
      {"the first identify that answers decides, then the storage provider", kRotating, {}, {},
       kRotating, kSolidState, 4, true, {"direct 0", "smart 0", "passthrough 0", "storage 0"}},
      {"the storage provider calls it an HDD", kRotating, {}, {}, {}, {}, 3, false,
       {"direct 0", "smart 0", "passthrough 0", "miniport 0", "storage 0"}},
      {"no source answers", {}, {}, {}, {}, {}, {}, false,
       {"direct 0", "wmi-model C", "smart 0", "passthrough 0", "miniport 0", "storage 0"}},
  };
  for (const SourceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CFakeDiskPlatform platform;
    // The WMI model belongs to drive C, while the identify sources and media type belong to its
    // disk 0.
    platform.Drive(L'C', 0).wmiModel = c.wmiModel;
    FakeDisk& disk = platform.disks[0];
    disk = FakeDisk{c.direct, c.smart, c.passThrough, c.miniport, c.mediaType};
    EXPECT_EQ(c.expected, IsSolidStateDrive(platform, L'C'));
    EXPECT_THAT(platform.SourceCalls(), ElementsAreArray(c.sources));
    // None of these models is a RAID model, so no mark is written.
    EXPECT_EQ(0, platform.raidMarks);
  }
}

TEST(IsSolidStateDrive, HoldsTheDioKeyAndMarksARaidModelThenGoesOn) {
  CFakeDiskPlatform platform;
  platform.Drive(L'C', 0);
  // Rotation 0 is not non-rotating and the RAID model sets the mark. The check then goes on
  // through every identify source, and the storage type 4 makes the result true.
  platform.disks[0].direct = MakeIdentify(0, "INTEL RAID 0 VOLUME");
  platform.disks[0].mediaType = 4;
  EXPECT_TRUE(IsSolidStateDrive(platform, L'C'));
  EXPECT_EQ(1, platform.raidMarks);
  // The dio key is opened before the first source and closed after the last, so the raid mark
  // falls inside that open key.
  EXPECT_EQ("open-dio", platform.calls.front());
  EXPECT_EQ("close-dio", platform.calls.back());
  EXPECT_THAT(platform.SourceCalls(), ElementsAre("direct 0", "raid", "smart 0", "passthrough 0",
                                                  "miniport 0", "storage 0"));
}

struct DriveCase {
  const char* name;
  UINT type;
  std::optional<std::wstring> dosDevice;
  std::optional<int> busType;
  bool local;
};

TEST(IsLocalFixedDisk, WantsAFixedHarddiskDeviceOffUsbAndFireWire) {
  // A drive is local only if it is DRIVE_FIXED, has a device name under \Device\Harddisk in any
  // letter case when a name is known, and has a bus type other than 7 or 4 when a descriptor is
  // known. A missing name or descriptor does not rule the drive out.
  const DriveCase kCases[] = {
      {"fixed SATA volume", DRIVE_FIXED, L"\\Device\\HarddiskVolume2", 11, true},
      {"device name in another case", DRIVE_FIXED, L"\\DEVICE\\harddisk1\\DR1", 11, true},
      {"no device name", DRIVE_FIXED, {}, 11, true},
      {"no storage descriptor", DRIVE_FIXED, L"\\Device\\HarddiskVolume2", {}, true},
      {"USB disk", DRIVE_FIXED, L"\\Device\\HarddiskVolume3", 7, false},
      {"FireWire disk", DRIVE_FIXED, L"\\Device\\HarddiskVolume3", 4, false},
      {"substituted folder", DRIVE_FIXED, L"\\??\\C:\\Data", 11, false},
      {"RAM disk device", DRIVE_FIXED, L"\\Device\\Ramdisk0", 11, false},
      {"removable", DRIVE_REMOVABLE, L"\\Device\\HarddiskVolume4", 11, false},
      {"network", DRIVE_REMOTE, {}, {}, false},
      {"CD-ROM", DRIVE_CDROM, L"\\Device\\CdRom0", 5, false},
  };
  for (const DriveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CFakeDiskPlatform platform;
    FakeDrive& drive = platform.Drive(L'E', 1);
    drive.type = c.type;
    drive.dosDevice = c.dosDevice;
    drive.busType = c.busType;
    // Disk 1 is solid-state, so the IsSolidStateDrive result can differ from c.local only through
    // the locality check.
    platform.disks[1].direct = kSolidState;
    EXPECT_EQ(c.local, IsLocalFixedDisk(platform, L'E'));
    // A drive that is not local is never probed.
    EXPECT_EQ(c.local, IsSolidStateDrive(platform, L'E'));
  }
}

TEST(DiskNumberOfDrive, TakesDeviceNumberThenFirstExtentThenWmi) {
  // One lookup: each optional says whether that step answers, disk is the value expected in the
  // out-parameter afterwards, and calls lists the steps reached.
  struct {
    std::optional<DWORD> device, extent, wmi;
    bool found;
    DWORD disk;
    Calls calls;
  } const kCases[] = {
      {3, 4, 5, true, 3, {"device-number D"}},
      {{}, 4, 5, true, 4, {"device-number D", "extent D"}},
      {{}, {}, 5, true, 5, {"device-number D", "extent D", "wmi-index D"}},
      {{}, {}, {}, false, 99, {"device-number D", "extent D", "wmi-index D"}},
  };
  for (const auto& c : kCases) {
    CFakeDiskPlatform platform;
    FakeDrive& drive = platform.drives[L'D'];
    drive.deviceNumber = c.device;
    drive.extentDisk = c.extent;
    drive.wmiIndex = c.wmi;
    // 99 marks the value that must remain when no step answers, so the out-parameter is shown to
    // be left untouched.
    DWORD disk = 99;
    EXPECT_EQ(c.found, DiskNumberOfDrive(platform, L'D', disk));
    EXPECT_EQ(c.disk, disk);
    // Each step is asked only after the previous one fails, and the first answer ends the lookup.
    EXPECT_THAT(platform.calls, ElementsAreArray(c.calls));
  }
}

TEST(IsSolidStateDrive, FailsWithoutADiskNumberBeforeAnyProbe) {
  CFakeDiskPlatform platform;
  // operator[] creates C with no device number, extent or WMI index. The lookup therefore fails,
  // and no source is asked even though disk 0 is solid-state.
  platform.drives[L'C'];
  platform.disks[0].direct = kSolidState;
  EXPECT_FALSE(IsSolidStateDrive(platform, L'C'));
  EXPECT_TRUE(platform.SourceCalls().empty());
  EXPECT_FALSE(IsSolidStateDrive(platform, L'Q'));
}

TEST(HasOtherSolidStateDisk, ProbesEachOtherLocalDiskOnceAndSkipsUsbAndFireWire) {
  CFakeDiskPlatform platform;
  platform.Drive(L'C', 0);
  platform.Drive(L'D', 0);               // another volume of C's disk
  platform.Drive(L'E', 2).busType = 7;   // USB
  platform.Drive(L'F', 3).busType = 4;   // FireWire
  platform.Drive(L'G', 1);
  platform.Drive(L'H', 1);               // the disk tested just before
  platform.Drive(L'I', 4).type = DRIVE_REMOTE;
  platform.Drive(L'J', 5);
  // Every disk rotates except those set below. Disks 2, 3 and 4 are solid-state but reachable only
  // through USB, FireWire and a remote drive.
  for (DWORD disk = 0; disk < 6; ++disk) platform.disks[disk].direct = kRotating;
  platform.disks[0].direct = kSolidState;
  platform.disks[2].direct = kSolidState;
  platform.disks[3].direct = kSolidState;
  platform.disks[4].direct = kSolidState;

  EXPECT_FALSE(HasOtherSolidStateDisk(platform, L'C'));
  EXPECT_THAT(platform.SourceCalls(), ElementsAre("direct 1", "direct 5"));

  platform.disks[5].direct = kSolidState;
  // Disk 5 now answers non-rotating, so the scan finds one.
  EXPECT_TRUE(HasOtherSolidStateDisk(platform, L'C'));
  // The drive's own disk is the other disk when asked from G.
  platform.calls.clear();
  // Seen from G, disk 0 is another disk and is solid-state, so the scan stops after that first
  // probe.
  EXPECT_TRUE(HasOtherSolidStateDisk(platform, L'G'));
  EXPECT_THAT(platform.SourceCalls(), ElementsAre("direct 0"));
  // close-dio is still the last call after the early success.
  EXPECT_EQ("close-dio", platform.calls.back());
}

TEST(HasOtherSolidStateDisk, IgnoresModelsAndOtherSources) {
  CFakeDiskPlatform platform;
  platform.Drive(L'C', 0);
  platform.Drive(L'D', 1).wmiModel = L"KINGSTON SA400S37240G";
  platform.disks[1].direct = MakeIdentify(7200, "KINGSTON SA400S37240G");
  platform.disks[1].smart = kSolidState;
  platform.disks[1].mediaType = 4;
  // Disk 1 has a brand-prefix model, a non-rotating SMART answer and media type 4, all of which
  // IsSolidStateDrive would accept. Here only its rotation word counts, and 7200 is rotating.
  EXPECT_FALSE(HasOtherSolidStateDisk(platform, L'C'));
  EXPECT_THAT(platform.SourceCalls(), ElementsAre("direct 1"));
}

}  // namespace
