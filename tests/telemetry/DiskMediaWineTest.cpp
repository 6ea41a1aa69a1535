#include <gtest/gtest.h>

#include "common/Registry.h"
#include "telemetry/DiskMedia.h"
#include "telemetry/DiskMediaPlatform.h"

// The real device requests, WMI queries and registry writes, run under
// Wine: where the system has no answer they must fail cleanly.
namespace {

constexpr wchar_t kDioKey[] = L"SOFTWARE\\OrvSafe\\softmgr\\dio";

TEST(RealDiskMedia, DrivesOfTheTestPrefixAreNotSolidState) {
  EXPECT_FALSE(IsSolidStateDrive(L'C'));  // Wine's disk has no identify data
  EXPECT_FALSE(IsSolidStateDrive(L'P'));  // the project folder
  EXPECT_FALSE(IsSolidStateDrive(L'Q'));  // no such drive
  EXPECT_FALSE(HasOtherSolidStateDisk(L'C'));
  EXPECT_FALSE(HasOtherSolidStateDisk(L'Q'));
}

TEST(RealDiskMedia, DriveFactsOfThePrefix) {
  IDiskMediaPlatform& platform = RealDiskMediaPlatform();
  EXPECT_TRUE(IsLocalFixedDisk(platform, L'C'));
  EXPECT_FALSE(IsLocalFixedDisk(platform, L'Q'));
  std::wstring letters;
  ASSERT_TRUE(platform.LogicalDriveLetters(letters));
  EXPECT_NE(std::wstring::npos, letters.find(L'C'));
  DWORD disk = 99;
  ASSERT_TRUE(DiskNumberOfDrive(platform, L'C', disk));
  EXPECT_EQ(0u, disk);
  EXPECT_FALSE(DiskNumberOfDrive(platform, L'Q', disk));
}

TEST(RealDiskMedia, IdentifyRequestsFailSafely) {
  IDiskMediaPlatform& platform = RealDiskMediaPlatform();
  for (const DWORD disk : {0u, 1u, 15u}) {
    IdentifyData data = {};
    data[217] = 0xBEEF;
    EXPECT_FALSE(platform.AtaDirectIdentify(disk, data));
    EXPECT_FALSE(platform.SmartIdentify(disk, data));
    EXPECT_FALSE(platform.AtaPassThroughIdentify(disk, data));
    EXPECT_FALSE(platform.MiniportIdentify(disk, data));
    EXPECT_EQ(0xBEEF, data[217]) << "a failed request leaves the data alone";
  }
}

TEST(RealDiskMedia, WmiFollowsTheLogicalDiskToItsDriveAndFailsForTheRest) {
  IDiskMediaPlatform& platform = RealDiskMediaPlatform();
  // Wine lists one disk drive, "Wine Disk Drive", index 0.
  std::wstring model;
  ASSERT_TRUE(platform.WmiDiskModel(L'C', model));
  EXPECT_EQ(L"Wine Disk Drive", model);
  EXPECT_FALSE(ClassifyDiskModel(model, nullptr));
  DWORD disk = 99;
  ASSERT_TRUE(platform.WmiDiskIndex(L'C', disk));
  EXPECT_EQ(0u, disk);
  EXPECT_FALSE(platform.WmiDiskModel(L'Q', model));
  EXPECT_FALSE(platform.WmiDiskIndex(L'Q', disk));
  // Wine has no storage management namespace.
  UINT mediaType = 99;
  EXPECT_FALSE(platform.StorageMediaType(0, mediaType));
  EXPECT_EQ(99u, mediaType);
}

TEST(RealDiskMedia, RaidMarkIsWrittenToTheDioKey) {
  IDiskMediaPlatform& platform = RealDiskMediaPlatform();
  platform.OpenDioKey();
  platform.SetRaidMark();
  platform.CloseDioKey();
  DWORD raid = 0;
  ASSERT_TRUE(ReadRegDword(HKEY_LOCAL_MACHINE, kDioKey, L"raid", &raid));
  EXPECT_EQ(1u, raid);

  CRegKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, kDioKey, KEY_SET_VALUE));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(key.Get(), L"raid"));
  key.Close();
  // Without an open key the mark opens one of its own.
  platform.SetRaidMark();
  EXPECT_TRUE(ReadRegDword(HKEY_LOCAL_MACHINE, kDioKey, L"raid", &raid));
}

}  // namespace
