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
#include "common/RunLog.h"
#include "common/PrivateFolder.h"
#include "common/FinalPath.h"
#include "common/WorkRoot.h"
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

constexpr DWORD kHeldSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// |path| opened without following a link, with data access and without
// delete sharing: while it is held nobody can rename or replace it (nor,
// for a folder, a folder above it).
CHandle HoldWithoutLinks(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
  return CHandle(CreateFileW(path.c_str(), access, kHeldSharing, nullptr, disposition,
                             flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// The tool reads its prompt setting from the user's application-data
// folder, which the user (and so an attacker) may change: the folder and
// the file are opened without following links, must be plain and at their
// paths (one name for the file), and are held while the setting is written,
// so that it lands in that file or nowhere.
void WritePromptSetting() {
  const std::wstring appData = UserAppDataFolder();
  if (appData.empty()) return;
  const std::wstring folder = appData + L"OrvPurgex";
  CreateDirectoryW(folder.c_str(), nullptr);
  const CHandle heldFolder =
      HoldWithoutLinks(folder, FILE_LIST_DIRECTORY, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  const std::wstring ini = folder + L"\\Purgex.ini";
  const CHandle heldFile = heldFolder.Valid() && IsPlainFolder(heldFolder.Get()) &&
                                   OpensAt(heldFolder.Get(), folder)
                               ? HoldWithoutLinks(ini, FILE_READ_DATA, OPEN_ALWAYS, 0)
                               : CHandle();
  if (!heldFile.Valid() || !IsPlainFile(heldFile.Get()) || !OpensAt(heldFile.Get(), ini)) {
    runlog::Write(L"first-aid", L"prompt setting not written: " + ini + L" is not a plain file there");
    return;
  }
  WritePrivateProfileStringW(L"Main", L"PromptCP", L"0", ini.c_str());
}

// A fresh "{GUID}.tmp" folder in the work root with a copy of the tool;
// empty when none could be made.
std::wstring CopyToFreshFolder(const std::wstring& tool) {
  std::wstring folder;
  if (!FreshTempName(WorkFolder(), &folder) || !CreatePrivateFolder(folder)) return L"";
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
  const std::wstring root = WorkFolder();
  if (root.empty()) return false;
  download->path = root + NewGuidText() + L".cab";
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
  const std::wstring root = WorkFolder();
  const std::wstring folder = root.empty() ? root : root + NewGuidText();
  const bool extracted = !folder.empty() && CreatePrivateFolder(folder) && ExtractCabinetToFolder(cab, folder);
  DeleteFileW(cab.c_str());
  if (!extracted || !FileExists(folder + L"\\Purgex.exe")) return false;
  return StartToolFromFolder(folder);
}
