#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/DefaultInstallFolderPlatform.h"

// A machine for the default install folder's choice: drives with free
// space, a program-files folder, and answers for the folder tests. Calls
// that matter to the search are logged ("writable C:\...", "free C:\...").
class CFakeFolderPlatform : public IInstallFolderPlatform {
 public:
  using Predicate = std::function<bool(const std::wstring&)>;

  std::wstring programFiles = L"C:\\Program Files (x86)";
  bool programFilesKnown = true;
  bool drivesReadable = true;
  std::vector<std::wstring> roots = {L"C:\\"};
  std::map<wchar_t, UINT> driveTypes;  // fixed when not listed
  std::map<wchar_t, int64_t> freeMb;   // unreadable when not listed
  DWORD tick = 123456;
  bool driverRunning = false;
  std::set<wchar_t> solidState;
  Predicate writable = [](const std::wstring&) { return true; };
  Predicate orvSafeFree = [](const std::wstring&) { return true; };
  std::set<std::wstring> files;
  std::set<std::wstring> nonEmptyFolders;
  std::set<std::wstring> undeletableFolders;
  std::vector<std::wstring> calls;

  // The logged calls that start with |kind| ("writable", "free", ...),
  // without that word.
  std::vector<std::wstring> Calls(const std::wstring& kind) const;

  bool FreeSpaceMb(const std::wstring& path, int64_t& megabytes) override;
  bool LogicalDrives(std::vector<std::wstring>& list) override;
  UINT DriveType(const std::wstring& root) override;
  bool ProgramFilesFolder(bool create, std::wstring& path) override;
  DWORD TickCount() override;
  bool IsSolidStateDrive(wchar_t letter) override;
  bool IsClientDriverRunning() override;
  bool IsFolderWritable(const std::wstring& path) override;
  bool IsOrvSafeFolderFree(const std::wstring& path) override;
  bool DeleteFolderTree(const std::wstring& path) override;
  bool IsFile(const std::wstring& path) override;
  bool RemoveFile(const std::wstring& path) override;
  bool IsNonEmptyFolder(const std::wstring& path) override;

 private:
  void Log(const wchar_t* kind, const std::wstring& detail);
};
