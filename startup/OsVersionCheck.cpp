#include "startup/OsVersionCheck.h"

#include <windows.h>

#include "Endpoints.h"
#include "resources/StringTable.h"
#include "startup/OpenInBrowser.h"

bool IsUnsupportedSystem(const OsVersion& version) {
  return version.major == 5 && version.minor == 0;
}

OsVersion QueryReportedOsVersion() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return OsVersion{};
#pragma GCC diagnostic pop
  return OsVersion{info.dwMajorVersion, info.dwMinorVersion};
}

std::wstring Windows2000RefusalText(const std::wstring& productName) {
  return L"很抱歉！当前版本仅支持windowsXP及以上系统\n\n您可以点击“确定”下载并安装兼容版" +
         productName;
}

void ShowWindows2000Refusal() {
  const std::wstring text = Windows2000RefusalText(LoadResourceString(kStrProductName));
  const int answer =
      MessageBoxW(nullptr, text.c_str(), L"Orv企业安全云-安装", MB_OKCANCEL | MB_ICONINFORMATION);
  if (answer == IDOK) OpenInBrowser(endpoints::kCompatibleBuildUrl);
}
