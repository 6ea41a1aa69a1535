/*
 * Binds the install-folder seam to Win32, shell and helper calls through a class without state,
 * whose one function-local instance RealInstallFolderPlatform hands out. Most methods forward
 * unchanged; FreeSpaceMb reduces a path to its drive root and turns bytes into whole MB, and
 * ProgramFilesFolder asks the shell for the folder, creating it on request.
 */
#include "config/DefaultInstallFolderPlatform.h"

#include <shlobj.h>


#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "config/ClientProbes.h"
#include "config/DefaultInstallFolder.h"
#include "config/DefaultInstallFolderFiles.h"
#include "telemetry/DiskMedia.h"

namespace {

constexpr int64_t kBytesPerMb = 1048576;

// The drive part of |path| ("C:"), as the runtime's path splitter takes it.
std::wstring DrivePart(const std::wstring& path) {
  // A path whose second character is not a colon, such as a UNC path, yields no drive, which
  // FreeSpaceMb reports as failure.
  if (path.size() < 2 || path[1] != L':') return std::wstring();
  return path.substr(0, 2);
}

class CWin32InstallFolderPlatform final : public IInstallFolderPlatform {
 public:
  bool FreeSpaceMb(const std::wstring& path, int64_t& megabytes) override {
    const std::wstring drive = DrivePart(path);
    if (drive.empty()) return false;
    ULARGE_INTEGER available = {};
    // The root needs its trailing backslash; only the space available to the calling user is asked
    // for, not the disk total.
    if (!GetDiskFreeSpaceExW((drive + L"\\").c_str(), &available, nullptr, nullptr)) {
      return false;
    }
    // Rounded down to whole MB: 1,610,612,736 bytes give 1536.
    megabytes = static_cast<int64_t>(available.QuadPart / kBytesPerMb);
    return true;
  }

  bool LogicalDrives(std::vector<std::wstring>& roots) override { return LogicalDriveRoots(roots); }

  UINT DriveType(const std::wstring& root) override { return GetDriveTypeW(root.c_str()); }

  bool ProgramFilesFolder(bool create, std::wstring& path) override {
    wchar_t folder[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the shell create the folder when missing; the buffer is MAX_PATH
    // characters as the call expects.
    const int id = CSIDL_PROGRAM_FILES | (create ? CSIDL_FLAG_CREATE : 0);
    if (FAILED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, folder))) return false;
    path = folder;
    return !path.empty();
  }

  DWORD TickCount() override { return GetTickCount(); }

  bool IsSolidStateDrive(wchar_t letter) override { return ::IsSolidStateDrive(letter); }
  bool IsClientDriverRunning() override { return ::IsClientDriverRunning(); }

  bool IsFolderWritable(const std::wstring& path) override { return ::IsFolderWritable(path); }
  bool IsOrvSafeFolderFree(const std::wstring& path) override {
    return ::IsOrvSafeFolderFree(path);
  }
  bool DeleteFolderTree(const std::wstring& path) override { return ::DeleteFolderTree(path); }
  bool IsFile(const std::wstring& path) override { return installfiles::IsExistingFile(path); }
  bool RemoveFile(const std::wstring& path) override { return DeleteFileW(path.c_str()) != FALSE; }
  bool IsNonEmptyFolder(const std::wstring& path) override {
    return installfiles::IsNonEmptyFolder(path);
  }
};

}  // namespace

IInstallFolderPlatform& RealInstallFolderPlatform() {
  // Built on first use and shared by every caller; the class holds no state.
  static CWin32InstallFolderPlatform platform;
  return platform;
}
