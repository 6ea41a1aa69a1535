#include "extras/FirstAid.h"

#include <windows.h>
#include <urlmon.h>
#include <wininet.h>

#include <process.h>

#include <memory>

#include "Endpoints.h"
#include "common/FileSystem.h"
#include "common/Handle.h"
#include "common/Module.h"
#include "common/SystemLibrary.h"
#include "common/ClientRegistration.h"
#include "trust/TrustedFile.h"
#include "cabinet/CabinetExtract.h"
#include "cabinet/ResourceUnpacker.h"
#include "common/System.h"

namespace {

constexpr wchar_t kCab64[] = L"/purgex/purgexexe_880765522ded7527821ce7448af08018_5.1.64.1181.cab";
constexpr wchar_t kCab32[] = L"/purgex/purgexexe_ce61817f687d599de13ee9deb1af83e2_5.1.0.1181.cab";

bool IsUsableTool(const std::wstring& path) {
  bool kind3 = false;
  return FileExists(path) && IsPeImage(path) != 0 && IsTrustedFile(path, true, true, &kind3);
}

std::wstring ClientFolder() {
  std::wstring folder;
  ReadClientFolder(520, &folder);
  return folder;
}

void WritePromptSetting() {
  const std::wstring folder = UserAppDataFolder() + L"OrvPurgex";
  CreateFolderTree(folder);
  WritePrivateProfileStringW(L"Main", L"PromptCP", L"0", (folder + L"\\Purgex.ini").c_str());
}

// A fresh "{GUID}.tmp" folder in the application-data folder with a copy
// of the tool; empty when none could be made.
std::wstring CopyToFreshFolder(const std::wstring& tool) {
  std::wstring folder;
  if (!FreshTempName(UserAppDataFolder(), &folder) || !CreateFolderTree(folder)) return L"";
  const std::wstring copy = folder + L"\\Purgex.exe";
  return CopyFileW(tool.c_str(), copy.c_str(), FALSE) ? copy : L"";
}

struct Download {
  std::wstring url;
  std::wstring path;
  HRESULT result = E_FAIL;
};

unsigned __stdcall DownloadThread(void* arg) {
  std::unique_ptr<std::shared_ptr<Download>> share(static_cast<std::shared_ptr<Download>*>(arg));
  Download& d = **share;
  CModule urlmon(LoadSystemLibrary(L"urlmon.dll"));
  CModule wininet(LoadSystemLibrary(L"wininet.dll"));
  using DownloadFn = HRESULT(WINAPI*)(IUnknown*, LPCWSTR, LPCWSTR, DWORD, IBindStatusCallback*);
  using DeleteCacheFn = BOOL(WINAPI*)(LPCWSTR);
  auto download = reinterpret_cast<DownloadFn>(
      reinterpret_cast<void*>(GetProcAddress(urlmon.Get(), "URLDownloadToFileW")));
  auto deleteCache = reinterpret_cast<DeleteCacheFn>(
      reinterpret_cast<void*>(GetProcAddress(wininet.Get(), "DeleteUrlCacheEntryW")));
  if (deleteCache) deleteCache(d.url.c_str());
  if (download) d.result = download(nullptr, d.url.c_str(), d.path.c_str(), 0, nullptr);
  return 0;
}

}  // namespace

std::wstring FirstAidCabinetUrl() {
  return std::wstring(L"http://") + endpoints::kFirstAidHost + (IsNative64BitWindows() ? kCab64 : kCab32);
}

bool DownloadToolCabinet(std::wstring* cabPath, unsigned limitMs) {
  auto download = std::make_shared<Download>();
  download->url = FirstAidCabinetUrl();
  download->path = UserTempFolder() + NewGuidText() + L".cab";
  // The worker keeps its own share: a download cut at the limit is left to
  // end on its own rather than killed inside the system's libraries.
  auto* share = new std::shared_ptr<Download>(download);
  CHandle thread(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, DownloadThread, share, 0, nullptr)));
  if (!thread.Valid()) {
    delete share;
    return false;
  }
  if (WaitForSingleObject(thread.Get(), limitMs) != WAIT_OBJECT_0) return false;
  if (FAILED(download->result)) return false;
  *cabPath = download->path;
  return true;
}

bool StartToolFromFolder(const std::wstring& folder) {
  std::wstring tool = folder + L"\\Purgex.exe";
  for (size_t at; (at = tool.find(L"\\\\", 1)) != std::wstring::npos;) tool.erase(at, 1);
  WritePromptSetting();
  if (!IsUsableTool(tool)) return false;
  const std::wstring copy = CopyToFreshFolder(tool);
  RunTrusted(copy.empty() ? tool : copy, L"");
  return true;
}

bool RunFirstAidTool() {
  const std::wstring client = ClientFolder();
  if (!client.empty() && IsUsableTool(client + L"\\firstaid\\purgex.exe")) {
    return StartToolFromFolder(client + L"\\firstaid");
  }
  std::wstring cab;
  if (!DownloadToolCabinet(&cab) || !FileExists(cab)) return false;
  const std::wstring folder = UserTempFolder() + NewGuidText();
  const bool extracted = CreateFolderTree(folder) && ExtractCabinetToFolder(cab, folder);
  DeleteFileW(cab.c_str());
  if (!extracted || !FileExists(folder + L"\\Purgex.exe")) return false;
  return StartToolFromFolder(folder);
}
