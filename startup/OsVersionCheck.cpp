/*
 * Refuses only Windows 2000 (5.0) and tells the user so in a system message box whose text carries
 * the product name.
 */
#include "startup/OsVersionCheck.h"

#include <windows.h>

#include "Endpoints.h"
#include "resources/StringTable.h"
#include "common/OpenInBrowser.h"

bool IsUnsupportedSystem(const OsVersion& version) {
  return version.major == 5 && version.minor == 0;
}

std::wstring Windows2000RefusalText(const std::wstring& productName) {
  return FormatResourceString(kStrWindows2000Refusal, {productName});
}

void ShowWindows2000Refusal() {
  const std::wstring text = Windows2000RefusalText(LoadResourceString(kStrProductName));
  const int answer =
      MessageBoxW(nullptr, text.c_str(), LoadResourceString(kStrWindows2000Caption).c_str(),
                  MB_OKCANCEL | MB_ICONINFORMATION);
  // Cancel just closes the box; OK opens the compatible build's address in the browser.
  if (answer == IDOK) OpenInBrowser(endpoints::kCompatibleBuildUrl);
}
