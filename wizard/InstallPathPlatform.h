#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The install-path rules' seam: the facts of the machine that a test cannot
// stage under Wine (drive types, free space, BitLocker, USB, solid-state
// disks, the client's driver, the system's version and folders). Folder
// creation and removal, the write test and emptiness are not here: the rules
// do them on the real file system. Tests replace the whole seam with a fake;
// RealInstallPathPlatform() asks the system.
class IInstallPathPlatform {
 public:
  virtual ~IInstallPathPlatform() = default;

  // GetDriveTypeW of "X:\".
  virtual UINT DriveType(wchar_t letter) = 0;
  // The bytes available to the calling user on |path|'s drive (the drive
  // part as the runtime's path splitter takes it); false when unreadable.
  virtual bool AvailableBytes(const std::wstring& path, uint64_t& bytes) = 0;
  // The drive's total free bytes (GetDiskFreeSpaceExW's total-free value).
  virtual bool TotalFreeBytes(wchar_t letter, uint64_t& bytes) = 0;

  virtual bool IsBitLockerProtected(wchar_t letter) = 0;
  virtual bool IsUsbDisk(wchar_t letter) = 0;
  virtual bool IsSolidStateDrive(wchar_t letter) = 0;
  virtual bool HasOtherSolidStateDisk(wchar_t letter) = 0;
  virtual bool IsClientDriverRunning() = 0;

  // The major version the system reports to this program.
  virtual unsigned OsMajorVersion() = 0;
  // |path| lies on the same root as the Windows folder (PathIsSameRootW).
  virtual bool IsOnWindowsRoot(const std::wstring& path) = 0;
  // The system folder; empty when unknown.
  virtual std::wstring SystemFolder() = 0;
  // The folder of CSIDL_PROGRAM_FILES; false when it cannot be read.
  virtual bool ProgramFilesFolder(std::wstring& path) = 0;
  // The drive letters of the logical-drive list, in its order.
  virtual std::wstring LogicalDriveLetters() = 0;
};

// The platform of the real system.
IInstallPathPlatform& RealInstallPathPlatform();
