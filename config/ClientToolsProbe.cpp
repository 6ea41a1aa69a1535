/*
 * Answers whether optional tools of the installed client are present by calling the query export
 * of the client's tools library. LoadToolsDll must succeed first: it reuses a library of that name
 * already loaded in the process, or loads the one under the install folder once it passes the
 * trust check. It also remembers the folder for the desktop-lite rule that IsToolInstalled applies
 * before asking the library.
 */
#include "config/ClientToolsProbe.h"

#include <shlobj.h>

#include <algorithm>
#include <cwctype>

#include "common/FileSystem.h"
#include "common/SystemLibrary.h"
#include "trust/TrustedFile.h"
#include "trust/FileSignature.h"
#include "common/TextConvert.h"

namespace {

using ToolQueryFn = int (*)(const wchar_t* toolId, int reserved);

bool IsSignedFile(const std::wstring& path) { return PathExists(path) && IsFileSignedByMaker(path); }

// The desktop-lite tool counts only when its program is in the user's
// application-data folder and signed, once the client's helper vouches for
// the tool being part of this client. Answers false when it must be 0.
bool DesktopLiteAllowed(const std::wstring& installDirectory) {
  // When the signed helper is absent, or the application-data folder cannot be found, the tool is
  // allowed and the library's answer decides.
  if (!IsSignedFile(installDirectory + L"\\Utils\\OrvDesktopHelper.exe")) return true;
  wchar_t appData[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) {
    return true;
  }
  return IsSignedFile(std::wstring(appData) + L"\\OrvDesktopLite\\OrvDesktopLite.exe");
}

}  // namespace

bool CClientToolsProbe::LoadToolsDll(const std::wstring& installDirectory) {
  installDirectory_ = installDirectory;
  // A library of that name already in the process is used without the trust check.
  module_ = GetModuleHandleW(L"AdvToolsEx.dll");
  if (module_) return true;
  const std::wstring path = installDirectory + L"\\Utils\\AdvToolsEx.dll";
  bool kind3 = false;
  CFileHold hold;
  if (!installDirectory.empty() && PathExists(path) &&
      IsTrustedFile(path, false, false, &kind3, &hold) && hold.Valid()) {
    // The file was checked while held, and it is loaded while the hold is still in scope.
    hold.BeforeUse();
    module_ = LoadLibraryByFullPath(path);
  }
  return module_ != nullptr;
}

bool CClientToolsProbe::HasToolQuery() const {
  return module_ && GetProcAddress(module_, "ExternalIsToolInstall");
}

int CClientToolsProbe::IsToolInstalled(const std::wstring& toolId) const {
  if (!module_) return 0;
  // An empty id answers 1 without asking the library.
  if (toolId.empty()) return 1;
  if (EqualsIgnoringCase(toolId, L"Orvdesktoplite") && !DesktopLiteAllowed(installDirectory_)) {
    return 0;
  }
  // The export is looked up again on each call; a missing export gives 0.
  auto query = reinterpret_cast<ToolQueryFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "ExternalIsToolInstall")));
  return query ? query(toolId.c_str(), 0) : 0;
}
