/*
 * Holds the registry and file checks behind the module-specific switches. Each IsOff defers to the
 * tools library on new clients. Next comes the module's own registry value whenever it can be
 * read, and even a 0 there wins. Only after that comes the module's own setting. The phone switch
 * adds an expiry step: a phone module judged off is reported on again once the loader's last-shown
 * time in the client's INI file lies more than 60 days back.
 */
#include "extras/ModuleSwitches.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "common/ClientRegistration.h"
#include "common/FileSystem.h"
#include "common/Registry.h"
#include "common/TextConvert.h"
#include "extras/ProfileReader.h"
#include "trust/TrustedFile.h"

namespace {

constexpr wchar_t kUserKey[] = L"Software\\OrvSafe";
constexpr wchar_t kHidePhonedock[] = L"HidePhonedock";
constexpr wchar_t kPhoneAssistantKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orv手机助手";
constexpr wchar_t kUninstallString[] = L"UninstallString";
constexpr wchar_t kBadgehallKey[] = L"Software\\OrvSafe\\OrvBadgehall";
constexpr wchar_t kHideBadgehall[] = L"IsHideBadgehall";
constexpr wchar_t kFindbarKey[] = L"Software\\Orv\\OrvFindbar";
constexpr wchar_t kFindbarEnable[] = L"Enable";
constexpr wchar_t kLoaderIni[] = L"\\phonedock\\mobileloader.ini";
constexpr wchar_t kLoaderSection[] = L"loader_timer";
constexpr wchar_t kLastShowTime[] = L"LastShowTime";
constexpr wchar_t kExe[] = L".exe";

// Registry texts that name a file, and the client's folder, are read up to these sizes.
constexpr DWORD kCommandBytes = 2048;
constexpr unsigned kClientFolderBytes = 520;
constexpr DWORD kFlagBytes = 64;
// The phone loader counts as expired once it has not been shown for 60 days.
constexpr int64_t kLoaderExpirySeconds = 60LL * 24 * 60 * 60;

bool IsUserHidingPhonedock() {
  DWORD hide = 0;
  return ReadRegDword(HKEY_CURRENT_USER, kUserKey, kHidePhonedock, &hide) && hide != 0;
}

// The program an uninstall command starts: quotes removed, cut after the
// first ".exe"; empty when there is none.
std::wstring UninstallerPath(std::wstring command) {
  command.erase(std::remove(command.begin(), command.end(), L'"'), command.end());
  const size_t exe = ToLower(command).find(kExe);
  if (exe == std::wstring::npos) return std::wstring();
  return command.substr(0, exe + wcslen(kExe));
}

}  // namespace

bool IsPhoneAssistantInstalled() {
  std::wstring command;
  if (!ReadRegText(HKEY_LOCAL_MACHINE, kPhoneAssistantKey, kUninstallString, kCommandBytes,
                   &command)) {
    return false;
  }
  const std::wstring path = UninstallerPath(command);
  bool kind3 = false;
  return !path.empty() && FileExists(path) && IsTrustedFile(path, false, false, &kind3);
}

bool IsPhoneLoaderExpired(int64_t now) {
  std::wstring client;
  // Without a client folder or its loader file the loader never counts as expired, so an off
  // switch stays off.
  if (!ReadClientFolder(kClientFolderBytes, &client)) return false;
  const CProfileReader loader(client + kLoaderIni);
  if (!FileExists(loader.Path())) return false;
  const int64_t lastShown = loader.Number(kLoaderSection, kLastShowTime, 0);
  // A missing or zero time is never expiry. The limit is 5,184,000 seconds: shown at 1,000,000 and
  // asked at 6,184,001, the gap is one second over.
  return lastShown != 0 && now - lastShown > kLoaderExpirySeconds;
}

bool CPhonedockSwitchStatus::IsOff() {
  if (IsNewClient()) return IsOffByTools();
  const bool off = IsOffWithoutExpiry();
  // Expiry only turns off into on, and SetCheckExpire(false) skips the INI lookup entirely.
  return off && !(CheckExpire() && IsPhoneLoaderExpired(Now()));
}

bool CPhonedockSwitchStatus::IsOffWithoutExpiry() {
  bool off = false;
  if (ReadModuleValue(&off)) return off;
  // With no readable module value, a user hide flag or a phone assistant that is not registered,
  // present and trusted means off.
  return IsUserHidingPhonedock() || !IsPhoneAssistantInstalled();
}

bool CBadgehallSwitchStatus::IsOff() {
  if (IsNewClient()) return IsOffByTools();
  bool off = false;
  if (ReadModuleValue(&off)) return off;
  std::wstring hide;
  // Only the exact text "1" hides the badge; "true" or " 1" leave it on.
  return ReadRegText(HKEY_LOCAL_MACHINE, kBadgehallKey, kHideBadgehall, kFlagBytes, &hide) &&
         hide == L"1";
}

bool CFindbarSwitchStatus::IsOff() {
  if (IsNewClient()) return IsOffByTools();
  bool off = false;
  if (ReadModuleValue(&off)) return off;
  DWORD enable = 0;
  // A missing Enable value leaves the search bar on.
  return ReadRegDword(HKEY_CURRENT_USER, kFindbarKey, kFindbarEnable, &enable) && enable == 0;
}
