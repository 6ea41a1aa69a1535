/*
 * Decides from several platform probes whether a drive's disk, or another local disk, is
 * solid-state. Each public check holds a CDiskCheck for its whole duration. IsSolidStateDrive
 * tries ATA direct identify first, then the model name, the other identify paths and the storage
 * media type. HasOtherSolidStateDisk walks the drive letters using only direct identify.
 */
#include "telemetry/DiskMedia.h"

#include <cwchar>
#include <mutex>

#include "telemetry/DiskMediaPlatform.h"

namespace {

constexpr int kBusType1394 = 4;
constexpr int kBusTypeUsb = 7;
constexpr UINT kMediaTypeSsd = 4;
constexpr DWORD kNoDisk = MAXDWORD;

// Recursive, so a thread that already holds it can take it again.
std::recursive_mutex& CheckLock() {
  static std::recursive_mutex lock;
  return lock;
}

// One check: the process-wide lock and the "dio" key, held until the end.
class CDiskCheck {
 public:
  // lock_ is declared before platform_, so the lock is taken before the key opens. It is released
  // only after the destructor body has closed the key.
  explicit CDiskCheck(IDiskMediaPlatform& platform) : lock_(CheckLock()), platform_(platform) {
    platform_.OpenDioKey();
  }
  ~CDiskCheck() { platform_.CloseDioKey(); }
  CDiskCheck(const CDiskCheck&) = delete;
  CDiskCheck& operator=(const CDiskCheck&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  IDiskMediaPlatform& platform_;
};

// Case-insensitive prefix match, so a target such as \Device\HarddiskVolume3 counts as a hard
// disk.
bool IsHarddiskDevice(const std::wstring& target) {
  static const wchar_t kPrefix[] = L"\\Device\\Harddisk";
  const std::size_t length = std::wcslen(kPrefix);
  return target.size() >= length && _wcsnicmp(target.c_str(), kPrefix, length) == 0;
}

// The model from the rotation probe, else from WMI; classifying it may set
// the RAID mark.
bool ModelSaysSolidState(IDiskMediaPlatform& platform, wchar_t letter, std::wstring model) {
  // An empty model means direct identify gave none, so WMI is asked instead.
  if (model.empty()) platform.WmiDiskModel(letter, model);
  bool raid = false;
  const bool solidState = ClassifyDiskModel(model, &raid);
  if (raid) platform.SetRaidMark();
  return solidState;
}

// The first identify source that answers decides.
bool IdentifySaysNonRotating(IDiskMediaPlatform& platform, DWORD disk) {
  IdentifyData data = {};
  if (platform.SmartIdentify(disk, data) || platform.AtaPassThroughIdentify(disk, data) ||
      platform.MiniportIdentify(disk, data)) {
    return IsNonRotating(data);
  }
  return false;
}

bool StorageSaysSsd(IDiskMediaPlatform& platform, DWORD disk) {
  UINT mediaType = 0;
  return platform.StorageMediaType(disk, mediaType) && mediaType == kMediaTypeSsd;
}

bool ProbeSaysNonRotating(IDiskMediaPlatform& platform, DWORD disk) {
  IdentifyData data = {};
  return platform.AtaDirectIdentify(disk, data) && IsNonRotating(data);
}

// A non-rotating answer from direct identify decides at once. Otherwise its model name feeds the
// model check, and each later source is tried only when the previous one said no.
bool IsSolidStateDriveLocked(IDiskMediaPlatform& platform, wchar_t letter) {
  DWORD disk = 0;
  if (!IsLocalFixedDisk(platform, letter) || !DiskNumberOfDrive(platform, letter, disk)) {
    return false;
  }
  IdentifyData data = {};
  std::wstring model;
  if (platform.AtaDirectIdentify(disk, data)) {
    if (IsNonRotating(data)) return true;
    model = IdentifyModel(data);
  }
  return ModelSaysSolidState(platform, letter, model) || IdentifySaysNonRotating(platform, disk) ||
         StorageSaysSsd(platform, disk);
}

bool HasOtherSolidStateDiskLocked(IDiskMediaPlatform& platform, wchar_t letter) {
  DWORD own = kNoDisk;
  // When the own disk is unknown, kNoDisk stays, so no disk is skipped as the drive's own.
  if (!DiskNumberOfDrive(platform, letter, own)) own = kNoDisk;
  std::wstring letters;
  if (!platform.LogicalDriveLetters(letters)) return false;
  DWORD previous = kNoDisk;
  for (const wchar_t other : letters) {
    DWORD disk = 0;
    if (!IsLocalFixedDisk(platform, other) || !DiskNumberOfDrive(platform, other, disk)) continue;
    // previous only skips letters that sit next to each other in the list on one disk. For
    // example, C: and D: both on disk 0 probe disk 0 once.
    if (disk == own || disk == previous) continue;
    previous = disk;
    if (ProbeSaysNonRotating(platform, disk)) return true;
  }
  return false;
}

}  // namespace

bool IsLocalFixedDisk(IDiskMediaPlatform& platform, wchar_t driveLetter) {
  if (platform.DriveType(driveLetter) != DRIVE_FIXED) return false;
  std::wstring target;
  // A target that cannot be read does not exclude the drive. A readable one must name a Harddisk
  // device.
  if (platform.DosDeviceName(driveLetter, target) && !IsHarddiskDevice(target)) return false;
  int busType = 0;
  // A volume whose bus type cannot be read counts as local. Otherwise USB and 1394 buses are
  // excluded.
  if (!platform.VolumeBusType(driveLetter, busType)) return true;
  return busType != kBusType1394 && busType != kBusTypeUsb;
}

bool DiskNumberOfDrive(IDiskMediaPlatform& platform, wchar_t driveLetter, DWORD& disk) {
  return platform.VolumeDeviceNumber(driveLetter, disk) ||
         platform.VolumeFirstExtentDisk(driveLetter, disk) ||
         platform.WmiDiskIndex(driveLetter, disk);
}

bool IsSolidStateDrive(IDiskMediaPlatform& platform, wchar_t driveLetter) {
  CDiskCheck check(platform);
  return IsSolidStateDriveLocked(platform, driveLetter);
}

bool HasOtherSolidStateDisk(IDiskMediaPlatform& platform, wchar_t driveLetter) {
  CDiskCheck check(platform);
  return HasOtherSolidStateDiskLocked(platform, driveLetter);
}

bool IsSolidStateDrive(wchar_t driveLetter) {
  return IsSolidStateDrive(RealDiskMediaPlatform(), driveLetter);
}

bool HasOtherSolidStateDisk(wchar_t driveLetter) {
  return HasOtherSolidStateDisk(RealDiskMediaPlatform(), driveLetter);
}
