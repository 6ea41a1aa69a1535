/*
 * Detects an installer started from the built-in browser's download cache by the built-in
 * administrator on Windows 10, judged by the version ntdll reports rather than the one programs
 * are shown.
 */
#include "wizard/EdgeDownloadCache.h"

#include <windows.h>

#include "common/OsVersion.h"
#include "common/System.h"
#include "common/TextConvert.h"

namespace {

constexpr wchar_t kCacheFolder[] = L"microsoft.microsoftedge_8wekyb3d8bbwe\\tempstate\\downloads";

// The version the system itself runs, whatever it reports to programs.
bool TrueVersion(DWORD* major, DWORD* minor) {
  using Query = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");  // always mapped
  const auto query = ntdll ? reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers")))
                           : nullptr;
  if (!query) return false;
  DWORD build = 0;
  // The build number is read but unused; only major and minor decide.
  query(major, minor, &build);
  return true;
}

bool IsBuiltInAdministrator() {
  wchar_t name[257] = {};
  DWORD size = 257;
  return GetUserNameW(name, &size) && _wcsicmp(name, L"Administrator") == 0;
}

}  // namespace

bool RunsFromEdgeDownloadCache() {
  // A reported major version of 5 or lower ends the check before the true version is asked.
  if (QueryReportedOsVersion().major <= 5) return false;
  DWORD major = 0, minor = 0;
  if (!TrueVersion(&major, &minor)) return false;
  // Both 10.0 and 6.4 count as Windows 10.
  const bool windows10 = (major == 10 && minor == 0) || (major == 6 && minor == 4);
  if (!windows10 || !IsBuiltInAdministrator()) return false;
  // The path is lowered so that a cache folder in any letter case matches the lowercase constant.
  return ToLower(OwnModulePath()).find(kCacheFolder) != std::wstring::npos;
}
