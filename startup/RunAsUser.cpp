/*
 * Starts the installer executable as another account, guarded by a named mutex so that only one
 * such launch runs at a time. LaunchAsUser reads the current account's domain. For any other
 * domain it logs the user on, builds the user's environment and finds the profile folder.
 * CreateProcessWithLogonW then starts the process with or without that session. The session's
 * handles are freed before the guard is released, and the launch's last error is kept across that
 * cleanup for the caller.
 */
#include "startup/RunAsUser.h"

#include <windows.h>
#include <userenv.h>

#include <vector>

#include "common/Handle.h"
#include "startup/SingleInstanceGuards.h"

const wchar_t kCreateProcessWithLoginGuard[] = L"QOrvEntInstall_CreateProcessWithLogin";

namespace {

constexpr DWORD kAccountChars = 512;
constexpr DWORD kProfileChars = 256;

struct Account {
  std::wstring name;
  std::wstring domain;
};

// Gives an empty name and domain when the token read or the SID lookup fails.
Account CurrentAccount() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  const CHandle token(raw);
  DWORD size = 0;
  // This call only reports the needed size.
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return {};
  wchar_t name[kAccountChars] = {};
  wchar_t domain[kAccountChars] = {};
  DWORD nameChars = kAccountChars;
  DWORD domainChars = kAccountChars;
  SID_NAME_USE use;
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (!LookupAccountSidW(nullptr, sid, name, &nameChars, domain, &domainChars, &use)) return {};
  return {name, domain};
}

void EnablePrivilege(HANDLE token, const wchar_t* name) {
  TOKEN_PRIVILEGES privileges = {1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
  if (!LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid)) return;
  // The result is not checked; privileges the token lacks stay off, and LogonUserW's result
  // decides what happens next.
  AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges), nullptr, nullptr);
}

void EnableLogonPrivileges() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return;
  const CHandle token(raw);
  for (const wchar_t* name : {L"SeTcbPrivilege", L"SeAssignPrimaryTokenPrivilege",
                              L"SeIncreaseQuotaPrivilege"}) {
    EnablePrivilege(token.Get(), name);
  }
}

// The environment block of a logged-on user; destroyed when it goes.
class CEnvironmentBlock {
 public:
  CEnvironmentBlock() = default;
  ~CEnvironmentBlock() {
    if (block_) DestroyEnvironmentBlock(block_);
  }
  CEnvironmentBlock(const CEnvironmentBlock&) = delete;
  CEnvironmentBlock& operator=(const CEnvironmentBlock&) = delete;
  // TRUE merges the current process's environment into the user's block.
  bool Create(HANDLE token) { return CreateEnvironmentBlock(&block_, token, TRUE) != FALSE; }
  void* Get() const { return block_; }

 private:
  void* block_ = nullptr;
};

// What an account of another domain starts with: its logon, environment
// and profile folder.
struct UserSession {
  CHandle token;
  CEnvironmentBlock environment;
  std::wstring profile;
};

bool OpenUserSession(const std::wstring& user, const std::wstring& domain,
                     const std::wstring& password, UserSession* session) {
  EnableLogonPrivileges();
  HANDLE raw = nullptr;
  if (!LogonUserW(user.c_str(), domain.c_str(), password.c_str(), LOGON32_LOGON_INTERACTIVE,
                  LOGON32_PROVIDER_DEFAULT, &raw)) {
    return false;
  }
  session->token.Reset(raw);
  // A failure here leaves the token in |session|, whose owner closes it.
  if (!session->environment.Create(session->token.Get())) return false;
  wchar_t profile[kProfileChars] = {};
  DWORD chars = kProfileChars;
  if (!GetUserProfileDirectoryW(session->token.Get(), profile, &chars)) return false;
  session->profile = profile;
  return true;
}

bool CreateProcessAs(const std::wstring& user, const std::wstring& domain,
                     const std::wstring& password, const std::wstring& exePath,
                     const std::wstring& parameters, const UserSession* session) {
  // The command line is copied into a writable buffer because the call may change it in place.
  std::vector<wchar_t> commandLine(parameters.begin(), parameters.end());
  commandLine.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  SetLastError(0);
  const BOOL started = CreateProcessWithLogonW(
      user.c_str(), domain.c_str(), password.c_str(), session ? LOGON_WITH_PROFILE : 0,
      exePath.c_str(), commandLine.data(), CREATE_UNICODE_ENVIRONMENT,
      session ? session->environment.Get() : nullptr,
      session ? session->profile.c_str() : nullptr, &startup, &process);
  // This is read at once because closing the two handles below may change the thread's last error.
  const DWORD error = GetLastError();
  const CHandle processHandle(process.hProcess);
  const CHandle threadHandle(process.hThread);
  if (started) return true;
  // No error becomes -1, which the caller reports as a failure without a code.
  SetLastError(error != 0 ? error : static_cast<DWORD>(-1));
  return false;
}

}  // namespace

bool IsOtherDomain(const std::wstring& given, const std::wstring& current) {
  return lstrcmpiW(given.c_str(), current.c_str()) != 0;
}

std::wstring EffectiveDomain(const std::wstring& given, const std::wstring& current) {
  return given.empty() ? current : given;
}

bool LaunchAsUser(const std::wstring& user, const std::wstring& domain,
                  const std::wstring& password, const std::wstring& exePath,
                  const std::wstring& parameters) {
  // A nonzero answer means the guard is held elsewhere; -2 is the code that shows no message.
  if (CCheckMutex::Instance().Acquire(kCreateProcessWithLoginGuard) != 0) {
    SetLastError(static_cast<DWORD>(-2));
    return false;
  }
  const Account current = CurrentAccount();
  // This is compared before an empty domain is filled in, so an empty |domain| counts as another
  // domain whenever the current one is known.
  const bool other = IsOtherDomain(domain, current.domain);
  const std::wstring logonDomain = EffectiveDomain(domain, current.domain);
  bool started = false;
  DWORD error = 0;
  {
    UserSession session;  // its token and environment go before the guard
    // When the session cannot be opened the launch still runs, only without the profile,
    // environment and folder.
    const bool withProfile = other && OpenUserSession(user, logonDomain, password, &session);
    started = CreateProcessAs(user, logonDomain, password, exePath, parameters,
                              withProfile ? &session : nullptr);
    // Saved inside the scope because the session's destructors may change it.
    error = GetLastError();
  }
  CCheckMutex::Instance().Release(kCreateProcessWithLoginGuard);
  SetLastError(error);
  return started;
}
