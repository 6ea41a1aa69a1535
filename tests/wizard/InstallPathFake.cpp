/*
 * Answers the install-path rules' drive questions from the public maps and sets of
 * CFakeInstallPathPlatform. Letters are upper-cased before each lookup, so 'c' and 'C' find the
 * same entry. DriveType, IsBitLockerProtected and IsUsbDisk log "type X", "bitlocker X" or "usb X"
 * with the letter as passed, and Calls filters that log back to letters. Unlisted drives answer
 * fixed and kPlenty bytes, and drives in unreadable make both byte queries fail.
 */
#include "tests/wizard/InstallPathFake.h"

#include <cwctype>

namespace {

wchar_t Upper(wchar_t letter) { return static_cast<wchar_t>(std::towupper(letter)); }

}  // namespace

UINT CFakeInstallPathPlatform::DriveType(wchar_t letter) {
  calls.push_back(L"type " + std::wstring(1, letter));
  const auto found = driveTypes.find(Upper(letter));
  return found == driveTypes.end() ? DRIVE_FIXED : found->second;
}

bool CFakeInstallPathPlatform::AvailableBytes(const std::wstring& path, uint64_t& bytes) {
  // A path without a "X:" drive prefix, such as a share path, cannot be answered and returns
  // false.
  if (path.size() < 2 || path[1] != L':') return false;
  const wchar_t letter = Upper(path[0]);
  if (unreadable.count(letter)) return false;
  const auto found = availableBytes.find(letter);
  bytes = found == availableBytes.end() ? kPlenty : found->second;
  return true;
}

bool CFakeInstallPathPlatform::TotalFreeBytes(wchar_t letter, uint64_t& bytes) {
  letter = Upper(letter);
  if (unreadable.count(letter)) return false;
  const auto found = totalFreeBytes.find(letter);
  bytes = found == totalFreeBytes.end() ? kPlenty : found->second;
  return true;
}

bool CFakeInstallPathPlatform::IsBitLockerProtected(wchar_t letter) {
  calls.push_back(L"bitlocker " + std::wstring(1, letter));
  return bitLocker.count(Upper(letter)) != 0;
}

bool CFakeInstallPathPlatform::IsUsbDisk(wchar_t letter) {
  calls.push_back(L"usb " + std::wstring(1, letter));
  return usb.count(Upper(letter)) != 0;
}

bool CFakeInstallPathPlatform::IsOnWindowsRoot(const std::wstring& path) {
  return !path.empty() && Upper(path[0]) == Upper(windowsDrive);
}

bool CFakeInstallPathPlatform::ProgramFilesFolder(std::wstring& path) {
  if (!programFiles) return false;
  path = *programFiles;
  return true;
}

// With calls {"type C", "usb C"}, Calls(L"usb") gives {"C"}. The prefix needs the space, so "usbX"
// would not match.
std::vector<std::wstring> CFakeInstallPathPlatform::Calls(const std::wstring& kind) const {
  std::vector<std::wstring> found;
  for (const std::wstring& call : calls) {
    if (call.rfind(kind + L" ", 0) == 0) found.push_back(call.substr(kind.size() + 1));
  }
  return found;
}
