/*
 * Probes the current process for administrator rights in three ways. It checks membership in the
 * built-in Administrators group among the token's groups and reads the token's elevation state. It
 * also tries writing a uniquely named value under the machine's uninstall key. Each probe answers
 * false when a system call it depends on fails.
 */
#include "startup/ElevationToken.h"

#include <ctime>
#include <vector>

#include "common/Handle.h"
#include "common/Registry.h"

namespace {

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::vector<BYTE> ReadTokenGroups(HANDLE token) {
  DWORD size = 0;
  // The first call only reports the needed size; it fails because the buffer is too small.
  GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) return {};
  return buffer;
}

bool ReadTokenDword(HANDLE token, TOKEN_INFORMATION_CLASS what, DWORD* value) {
  DWORD size = 0;
  // Only an answer of exactly DWORD size counts.
  return GetTokenInformation(token, what, value, sizeof(*value), &size) && size == sizeof(*value);
}

}  // namespace

bool IsAdministratorsMember() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &raw)) return false;
  const CHandle token(raw);

  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  // The two sub-authorities, 32 and 544, build the Administrators group's SID.
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                0, 0, 0, 0, 0, &administrators)) {
    return false;
  }
  std::vector<BYTE> buffer = ReadTokenGroups(token.Get());
  bool member = false;
  if (!buffer.empty()) {
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount && !member; ++i) {
      // Attributes are not checked, so a deny-only group in a filtered token also matches.
      member = EqualSid(groups->Groups[i].Sid, administrators) != FALSE;
    }
  }
  FreeSid(administrators);
  return member;
}

bool IsProcessNotElevated(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return false;
  const CHandle token(raw);
  DWORD elevated = 0;
  DWORD type = 0;
  if (!ReadTokenDword(token.Get(), TokenElevation, &elevated)) return false;
  if (!ReadTokenDword(token.Get(), TokenElevationType, &type)) return false;
  // Type 3 is a split token's filtered half; types 1 and 2 fall back on the elevation flag, and
  // unknown types answer false.
  if (type == TokenElevationTypeLimited) return true;
  if (type == TokenElevationTypeDefault || type == TokenElevationTypeFull) return elevated == 0;
  return false;
}

std::wstring UninstallProbeValueName(long long seconds, DWORD processId, DWORD tick,
                                     DWORD threadId) {
  // Four changing parts keep runs and threads apart: seconds 100, process 42, tick 7 and thread 9
  // give the prefix followed by _100_42_7_9.
  return L"OrvEntInstall_" + std::to_wstring(seconds) + L"_" + std::to_wstring(processId) + L"_" +
         std::to_wstring(tick) + L"_" + std::to_wstring(threadId);
}

bool CanWriteMachineUninstallKey() {
  CRegKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_QUERY_VALUE | KEY_SET_VALUE)) return false;
  const std::wstring name =
      UninstallProbeValueName(static_cast<long long>(std::time(nullptr)), GetCurrentProcessId(),
                              GetTickCount(), GetCurrentThreadId());
  const DWORD one = 1;
  if (RegSetValueExW(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                     sizeof(one)) != ERROR_SUCCESS) {
    return false;
  }
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof(value);
  // Success needs the value to read back as REG_DWORD with the value 1.
  const bool readBack = RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                        type == REG_DWORD && value == 1;
  // The probe never stays behind, whatever it read.
  RegDeleteValueW(key.Get(), name.c_str());
  return readBack;
}
