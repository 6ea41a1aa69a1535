/*
 * Answers the elevation check's questions through the system: token and registry probes, the
 * executable path, the credential prompt, and two ways to relaunch the executable, as another user
 * or through the shell's elevation prompt. The launch methods return 0 on success and otherwise a
 * code that the error message understands.
 */
#include "startup/ElevationSystem.h"

#include <windows.h>
#include <shellapi.h>

#include "common/Handle.h"
#include "startup/CredentialsCredUi.h"
#include "startup/ElevationError.h"
#include "startup/ElevationToken.h"
#include "startup/RunAsUser.h"

namespace {

constexpr DWORD kExePathChars = 518;

// The thread's last error as the elevation check's code, -1 when the
// failing call set none.
int LastErrorCode() {
  const DWORD error = GetLastError();
  // -1 is the code that makes the message leave out the error number.
  return error != 0 ? static_cast<int>(error) : -1;
}

}  // namespace

bool CSystemElevation::IsAdministratorsMember() { return ::IsAdministratorsMember(); }

bool CSystemElevation::IsProcessNotElevated() {
  return ::IsProcessNotElevated(GetCurrentProcess());
}

bool CSystemElevation::CanWriteMachineUninstallKey() { return ::CanWriteMachineUninstallKey(); }

std::wstring CSystemElevation::ExecutablePath() {
  wchar_t path[kExePathChars] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, kExePathChars);
  // A path that fills the whole buffer may be cut short, so it gives an empty path.
  return std::wstring(path, n < kExePathChars ? n : 0);
}

int CSystemElevation::PromptForCredentials(const std::wstring& message, Credentials* entered) {
  // The library object stays loaded for the prompt's whole call.
  const CCredUiLibrary library;
  return ::PromptForCredentials(library.Api(), message, entered);
}

int CSystemElevation::LaunchAsUser(const Credentials& account, const std::wstring& exePath,
                                   const std::wstring& parameters) {
  if (::LaunchAsUser(account.user, account.domain, account.password, exePath, parameters)) {
    return 0;
  }
  return LastErrorCode();
}

int CSystemElevation::LaunchElevated(const std::wstring& exePath, const std::wstring& parameters) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // Failures are reported by the installer's own message, not the shell's.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"runas";
  info.lpFile = exePath.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  // Cleared first so that a failure which sets no error turns into -1; a declined prompt gives
  // ERROR_CANCELLED (1223), which shows no message.
  SetLastError(0);
  if (ShellExecuteExW(&info)) return 0;
  return LastErrorCode();
}

void CSystemElevation::ShowElevationError(int code) { ::ShowElevationError(code); }
