#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// What the cloud API client keeps in the registry (HKLM, 32-bit view).
namespace cloud_registry {

inline constexpr wchar_t kSecurityKey[] = L"SOFTWARE\\OrvSafe\\OrvEntSecurity";
inline constexpr wchar_t kPcInfoKey[] = L"SOFTWARE\\OrvSafe\\OrvEntSecurity\\PcInfo";
inline constexpr wchar_t kBackUpIpKey[] = L"SOFTWARE\\OrvSafe\\OrvEntSecurity\\BackUpIp";
inline constexpr wchar_t kOnceKey[] = L"SOFTWARE\\OrvSafe\\OrvEntSecurity\\BackUpIp\\Once";

// The stored "mtoken" (PcInfo), in the ANSI code page; empty when none.
std::string ReadToken();
bool WriteToken(const std::string& token);

// "difflocaltime": local time minus server time, in seconds (REG_QWORD).
bool WriteTimeDifference(int64_t seconds);

// The volatile fail counter "<host>_fail_times" under BackUpIp\Once.
DWORD ReadFailCount(const std::wstring& apiHost);
// Writes the counter plus one into BackUpIp\Once, created as a volatile key
// (it vanishes at restart).
bool RaiseFailCount(const std::wstring& apiHost);

// The fallback address stored for |apiHost| under BackUpIp (REG_SZ);
// empty when none.
std::wstring ReadFallbackAddress(const std::wstring& apiHost);

}  // namespace cloud_registry
