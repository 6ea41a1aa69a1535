#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "wizard/InstallPathPlatform.h"

// A machine for the install-path rules: drive types, free bytes and drive
// facts by letter, with a log of the drive questions asked ("type C",
// "bitlocker C", "usb C"). Unlisted drives are fixed with plenty of room.
class CFakeInstallPathPlatform : public IInstallPathPlatform {
 public:
  static constexpr uint64_t kPlenty = 100ull * 1024 * 1024 * 1024;

  std::map<wchar_t, UINT> driveTypes;
  std::map<wchar_t, uint64_t> availableBytes;
  std::map<wchar_t, uint64_t> totalFreeBytes;
  std::set<wchar_t> unreadable;  // free space cannot be read
  std::set<wchar_t> bitLocker;
  std::set<wchar_t> usb;
  std::set<wchar_t> solidState;
  bool otherSolidState = false;
  bool driverRunning = false;
  unsigned osMajor = 6;
  wchar_t windowsDrive = L'W';
  std::wstring systemFolder = L"W:\\Windows\\system32";
  std::optional<std::wstring> programFiles;
  std::wstring driveLetters = L"C";
  std::vector<std::wstring> calls;

  UINT DriveType(wchar_t letter) override;
  bool AvailableBytes(const std::wstring& path, uint64_t& bytes) override;
  bool TotalFreeBytes(wchar_t letter, uint64_t& bytes) override;
  bool IsBitLockerProtected(wchar_t letter) override;
  bool IsUsbDisk(wchar_t letter) override;
  bool IsSolidStateDrive(wchar_t letter) override { return solidState.count(letter) != 0; }
  bool HasOtherSolidStateDisk(wchar_t) override { return otherSolidState; }
  bool IsClientDriverRunning() override { return driverRunning; }
  unsigned OsMajorVersion() override { return osMajor; }
  bool IsOnWindowsRoot(const std::wstring& path) override;
  std::wstring SystemFolder() override { return systemFolder; }
  bool ProgramFilesFolder(std::wstring& path) override;
  std::wstring LogicalDriveLetters() override { return driveLetters; }

  // The logged calls that start with |kind| ("type", "bitlocker", "usb").
  std::vector<std::wstring> Calls(const std::wstring& kind) const;
};
