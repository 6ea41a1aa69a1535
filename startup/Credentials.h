#pragma once

#include <windows.h>
#include <wincred.h>

#include <string>
#include <utility>

#include "common/SecureWipe.h"

// An account's name, domain and password; the password is wiped when the
// object goes.
struct Credentials {
  Credentials() = default;
  Credentials(std::wstring u, std::wstring d, std::wstring p)
      : user(std::move(u)), domain(std::move(d)), password(std::move(p)) {}
  ~Credentials();
  Credentials(const Credentials&) = default;
  Credentials& operator=(const Credentials&) = default;

  std::wstring user;
  std::wstring domain;
  std::wstring password;
};

// Buffer sizes of the prompts, terminators included.
constexpr DWORD kCredUserChars = 513;
constexpr DWORD kCredDomainChars = 256;
constexpr DWORD kCredPasswordChars = 256;

using PromptWindowsFn = DWORD(WINAPI*)(PCREDUI_INFOW, DWORD, ULONG*, LPCVOID, ULONG, LPVOID*,
                                       ULONG*, BOOL*, DWORD);
using PackFn = BOOL(WINAPI*)(DWORD, LPWSTR, LPWSTR, PBYTE, DWORD*);
using UnpackFn = BOOL(WINAPI*)(DWORD, PVOID, DWORD, LPWSTR, DWORD*, LPWSTR, DWORD*, LPWSTR,
                               DWORD*);
using PromptClassicFn = DWORD(WINAPI*)(PCREDUI_INFOW, PCWSTR, PCtxtHandle, DWORD, PWSTR, ULONG,
                                       PWSTR, ULONG, BOOL*, DWORD);
using FreeFn = void(WINAPI*)(LPVOID);

// The credential prompt functions of Credui.dll, resolved at run time.
// |windowsPrompt| chooses the prompt of Windows 6.0 and later; the other
// members are null when that system has no such function.
struct CredUiApi {
  bool windowsPrompt = false;
  PromptWindowsFn promptWindows = nullptr;
  PackFn pack = nullptr;
  UnpackFn unpack = nullptr;
  PromptClassicFn promptClassic = nullptr;
  FreeFn free = nullptr;
};

// The guard's name around the credential prompt.
extern const wchar_t kUserIdentityGuard[];

// Splits "DOMAIN\name" typed into the prompt: the domain is the text before
// the first "\" ("." when that is empty); a name without "\" is kept with
// |domain| unchanged.
void SplitDomainUser(std::wstring* user, std::wstring* domain);

// Shows the system credential prompt with |message| under the guard. 0 on
// success with the three texts filled; otherwise the prompt's error, 1223
// when cancelled, -2 when another installer holds the guard, -1 for any
// other failure. The result is also the thread's last error.
int PromptForCredentials(const CredUiApi& api, const std::wstring& message, Credentials* out);
int PromptForCredentials(const std::wstring& message, std::wstring* user, std::wstring* domain,
                         std::wstring* password);
