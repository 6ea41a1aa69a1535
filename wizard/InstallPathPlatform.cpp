/*
 * Answers the install-path rules' machine questions with direct Win32 calls, the only instance
 * being a function-local static that RealInstallPathPlatform returns. Letter-based queries build a
 * "X:\" root with DriveRoot; path-based ones split or compare the given path. The disk-kind,
 * driver, system-folder and drive-list answers come from same-named free functions whose results
 * are passed on unchanged.
 */
#include "wizard/InstallPathPlatform.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdlib>
#include <vector>

#include "common/FileSystem.h"
#include "common/OsVersion.h"
#include "common/SystemLibrary.h"
#include "config/ClientProbes.h"
#include "telemetry/DiskMedia.h"
#include "wizard/DriveFacts.h"

namespace {

// For example 'D' gives "D:\"; GetDriveTypeW and GetDiskFreeSpaceExW are given a root with its
// trailing backslash.
std::wstring DriveRoot(wchar_t letter) { return std::wstring(1, letter) + L":\\"; }

class CWin32InstallPathPlatform final : public IInstallPathPlatform {
 public:
  UINT DriveType(wchar_t letter) override { return GetDriveTypeW(DriveRoot(letter).c_str()); }

  bool AvailableBytes(const std::wstring& path, uint64_t& bytes) override {
    wchar_t drive[_MAX_DRIVE] = {};
    // Paths of _MAX_PATH characters or more are refused before splitting. A path with no drive
    // part, such as "setup\files", leaves drive empty, so the answer is false.
    if (path.size() >= _MAX_PATH ||
        _wsplitpath_s(path.c_str(), drive, _MAX_DRIVE, nullptr, 0, nullptr, 0, nullptr, 0) != 0 ||
        drive[0] == L'\0') {
      return false;
    }
    ULARGE_INTEGER available = {};
    // The splitter returns the drive as "C:" without a separator, so a backslash is added to form
    // the root "C:\".
    if (!GetDiskFreeSpaceExW((std::wstring(drive) + L"\\").c_str(), &available, nullptr, nullptr)) {
      return false;
    }
    // This is the byte count available to the calling user, which can be lower than the free value
    // TotalFreeBytes reports when quotas apply.
    bytes = available.QuadPart;
    return true;
  }

  bool TotalFreeBytes(wchar_t letter, uint64_t& bytes) override {
    ULARGE_INTEGER available = {}, total = {}, free = {};
    if (!GetDiskFreeSpaceExW(DriveRoot(letter).c_str(), &available, &total, &free)) return false;
    bytes = free.QuadPart;
    return true;
  }

  bool IsBitLockerProtected(wchar_t letter) override { return ::IsBitLockerProtected(letter); }
  bool IsUsbDisk(wchar_t letter) override { return ::IsUsbDisk(letter); }
  bool IsSolidStateDrive(wchar_t letter) override { return ::IsSolidStateDrive(letter); }
  bool HasOtherSolidStateDisk(wchar_t letter) override { return ::HasOtherSolidStateDisk(letter); }
  bool IsClientDriverRunning() override { return ::IsClientDriverRunning(); }

  unsigned OsMajorVersion() override { return QueryReportedOsVersion().major; }

  bool IsOnWindowsRoot(const std::wstring& path) override {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // A zero length means the call failed, and MAX_PATH or more means the folder did not fit the
    // buffer; both answer false instead of comparing a partial folder.
    if (length == 0 || length >= MAX_PATH) return false;
    return PathIsSameRootW(path.c_str(), windows) != FALSE;
  }

  std::wstring SystemFolder() override { return ::SystemFolder(); }

  bool ProgramFilesFolder(std::wstring& path) override {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder))) {
      return false;
    }
    path = folder;
    // A call that succeeds but gives an empty folder still counts as a failure.
    return !path.empty();
  }

  std::wstring LogicalDriveLetters() override {
    std::vector<std::wstring> roots;
    std::wstring letters;
    if (LogicalDriveRoots(roots)) {
      // Only the first character of each root is kept, so roots "C:\" and "D:\" give "CD". When
      // the roots cannot be listed, the answer is empty.
      for (const std::wstring& root : roots) letters += root[0];
    }
    return letters;
  }
};

}  // namespace

IInstallPathPlatform& RealInstallPathPlatform() {
  // Built on the first call and shared by every later caller; C++11 makes that first construction
  // thread-safe.
  static CWin32InstallPathPlatform platform;
  return platform;
}
