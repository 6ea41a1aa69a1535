#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The system calls behind the choice of the default install folder; tests
// replace the whole seam to drive the drive search.
class IInstallFolderPlatform {
 public:
  virtual ~IInstallFolderPlatform() = default;

  // Space available to the calling user on |path|'s drive, in whole MB.
  virtual bool FreeSpaceMb(const std::wstring& path, int64_t& megabytes) = 0;
  // The logical drive roots ("C:\", ...), in the system's order.
  virtual bool LogicalDrives(std::vector<std::wstring>& roots) = 0;
  virtual UINT DriveType(const std::wstring& root) = 0;
  // The system program-files folder, created when missing if |create|.
  virtual bool ProgramFilesFolder(bool create, std::wstring& path) = 0;
  // Milliseconds since the system started.
  virtual DWORD TickCount() = 0;

  virtual bool IsSolidStateDrive(wchar_t letter) = 0;
  virtual bool IsClientDriverRunning() = 0;

  virtual bool IsFolderWritable(const std::wstring& path) = 0;
  virtual bool IsOrvSafeFolderFree(const std::wstring& path) = 0;
  virtual bool DeleteFolderTree(const std::wstring& path) = 0;
  // |path| names a file (not a folder); RemoveFile deletes it.
  virtual bool IsFile(const std::wstring& path) = 0;
  virtual bool RemoveFile(const std::wstring& path) = 0;
  // |path| is a folder with at least one entry besides "." and "..".
  virtual bool IsNonEmptyFolder(const std::wstring& path) = 0;
};

// The platform of the real system.
IInstallFolderPlatform& RealInstallFolderPlatform();
