/*
 * Chooses the standard temporary folder from the true system version and the user's folders,
 * falling back on a fixed folder.
 */
#include "startup/EnvironmentChecks.h"

namespace {

constexpr const wchar_t* kFallbackTmpFolder = L"C:\\Temp";

std::wstring Below(const std::wstring& parent, const wchar_t* child) {
  if (parent.empty()) return std::wstring();
  return parent + child;
}

}  // namespace

std::wstring DefaultTmpFolder(const OsVersion* version, const std::wstring& profileFolder,
                              const std::wstring& roamingAppDataFolder) {
  if (version == nullptr) return kFallbackTmpFolder;
  // Version 5.1 uses the profile folder and versions 6.0 to 6.3 use the roaming folder. An unknown
  // parent gives an empty text, which makes SetTmpToDefault fail.
  if (version->major == 5 && version->minor == 1) {
    return Below(profileFolder, L"\\Local Settings\\Temp");
  }
  if (version->major == 6 && version->minor <= 3) {
    return Below(roamingAppDataFolder, L"\\Local\\Temp");
  }
  return kFallbackTmpFolder;
}
