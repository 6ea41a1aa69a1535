#pragma once

#include <string>

// The guard's name around the launch as another user.
extern const wchar_t kCreateProcessWithLoginGuard[];

// True when |given| names another domain than |current| (letter case
// ignored); decided before an empty domain is filled in.
bool IsOtherDomain(const std::wstring& given, const std::wstring& current);

// The domain to log on to: |given|, or |current| when |given| is empty.
std::wstring EffectiveDomain(const std::wstring& given, const std::wstring& current);

// Starts |exePath| as |user| with |parameters| as its command line. For an
// account of another domain the user's profile is loaded and the process
// starts in the user's environment and profile folder. False with the
// thread's last error set on failure (-2 when another installer holds the
// guard, -1 when the system gave no error).
bool LaunchAsUser(const std::wstring& user, const std::wstring& domain,
                  const std::wstring& password, const std::wstring& exePath,
                  const std::wstring& parameters);
