/*
 * Checks this machine for an installed client: marker files in its folder, maker-signed
 * executables, a running tray process and a running driver service. The tray check enumerates all
 * processes and compares each one's first module name. On a match, it turns the process image's NT
 * device path into a drive path through a volume table built on first use, so the file's signature
 * can be tested. The table and its build flag live in one function-local static shared by every
 * call.
 */
#include "config/ClientProbes.h"

// The process-status functions of psapi.dll, which Windows XP has (newer
// systems also export them from kernel32 under other names).
#define PSAPI_VERSION 1
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <vector>

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "common/Registry.h"
#include "trust/FileSignature.h"
#include "common/TextConvert.h"
#include "common/System.h"

namespace {

struct ServiceHandleCloser {
  void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using CServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

// NT device names of the machine's volumes and their volume paths, built
// once: "\Device\HarddiskVolume1" -> "C:".
struct VolumeEntry {
  std::wstring volumePath;
  std::wstring deviceName;
};

// Maps each volume's NT device name to each of its mount paths, sorted by path; returns false when
// a device name cannot be queried, and keeps the entries gathered so far.
bool BuildVolumeTable(std::vector<VolumeEntry>* table) {
  wchar_t volume[MAX_PATH];
  HANDLE search = FindFirstVolumeW(volume, MAX_PATH);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    std::wstring guidPath(volume);  // "\\?\Volume{...}\"
    // Needs at least the "\\?\" prefix, a name and the trailing backslash; a continue inside
    // do-while still runs the FindNextVolumeW condition.
    if (guidPath.size() < 6 || guidPath.back() != L'\\') continue;
    wchar_t device[MAX_PATH];
    // Strips the four-character prefix and the trailing backslash: "\\?\Volume{x}\" becomes
    // "Volume{x}" for QueryDosDeviceW.
    const std::wstring dosName = guidPath.substr(4, guidPath.size() - 5);
    if (!QueryDosDeviceW(dosName.c_str(), device, MAX_PATH)) {
      ok = false;
      break;
    }
    wchar_t paths[MAX_PATH * 4] = {};
    DWORD length = 0;
    // Volumes whose zero-separated path list does not fit in four MAX_PATH of room make the call
    // fail and are skipped.
    if (!GetVolumePathNamesForVolumeNameW(volume, paths, MAX_PATH * 4, &length)) continue;
    for (const wchar_t* p = paths; *p; p += wcslen(p) + 1) {
      std::wstring path(p);
      // The trailing backslash is dropped so "C:\" becomes "C:", and the device path's own
      // separator joins it.
      if (!path.empty() && path.back() == L'\\') path.pop_back();
      table->push_back({path, device});
    }
  } while (FindNextVolumeW(search, volume, MAX_PATH));
  FindVolumeClose(search);
  std::sort(table->begin(), table->end(),
            [](const VolumeEntry& a, const VolumeEntry& b) { return a.volumePath < b.volumePath; });
  return ok;
}

class CVolumeTable {
 public:
  // False when the first build stopped on an error.
  bool Translate(const std::wstring& devicePath, std::wstring* volumePath) {
    // The table is built at most once: the failing first call returns false, and later calls
    // search whatever entries that build gathered.
    if (!built_) {
      built_ = true;
      if (!BuildVolumeTable(&entries_)) return false;
    }
    for (const VolumeEntry& entry : entries_) {
      // The device name must end at a separator: "HarddiskVolume1" is not
      // the start of "HarddiskVolume10".
      const std::wstring prefix = entry.deviceName + L"\\";
      if (devicePath.compare(0, prefix.size(), prefix) == 0) {
        *volumePath = entry.volumePath + devicePath.substr(entry.deviceName.size());
        return true;
      }
    }
    return false;
  }

 private:
  bool built_ = false;
  std::vector<VolumeEntry> entries_;
};

CVolumeTable& Volumes() {
  static CVolumeTable table;
  return table;
}

bool IsSignedTrayProcess(DWORD processId) {
  // Both access rights are needed for module enumeration and base-name reading; a process that
  // refuses them simply does not match.
  CHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  if (!process.Valid()) return false;
  HMODULE first = nullptr;
  DWORD needed = 0;
  wchar_t name[MAX_PATH] = {};
  // Room for one handle: the first module returned is taken as the program, and only its base name
  // is compared.
  if (!EnumProcessModules(process.Get(), &first, sizeof(first), &needed) ||
      !GetModuleBaseNameW(process.Get(), first, name, MAX_PATH) ||
      !EqualsIgnoringCase(name, L"Orvtray.exe")) {
    return false;
  }
  wchar_t image[MAX_PATH] = {};
  std::wstring path;
  // GetProcessImageFileNameW returns a device path, hence the translation before the signature
  // test.
  return GetProcessImageFileNameW(process.Get(), image, MAX_PATH) &&
         Volumes().Translate(image, &path) && IsFileSignedByMaker(path);
}

bool IsTrayProcessRunning() {
  // Room for 1024 ids; bytes / sizeof(DWORD) gives how many were written, and processes beyond the
  // buffer are not examined.
  DWORD ids[1024];
  DWORD bytes = 0;
  if (!EnumProcesses(ids, sizeof(ids), &bytes)) return false;
  for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
    // Id 0 is the idle process and is skipped.
    if (ids[i] != 0 && IsSignedTrayProcess(ids[i])) return true;
  }
  return false;
}

}  // namespace

bool IsSaasEditionAt(const std::wstring& folder) {
  // Tests existence only; neither file's signature is checked.
  return PathExists(folder + L"\\wardcore\\saasver.dll") && PathExists(folder + L"\\wardcore\\DaviZirU.tpi");
}

bool IsTerminalManagementAt(const std::wstring& folder) {
  const std::wstring base = folder.substr(0, 519);
  if (!PathExists(base)) return false;
  const std::wstring leakFixer = base + L"\\Orvleakfixer.exe";
  // A maker-signed leak-fixer program in the folder rules the product out, whatever else is
  // present.
  if (PathExists(leakFixer) && IsFileSignedByMaker(leakFixer)) return false;
  const std::wstring hipsVer = base + L"\\hipsver.dll";
  const std::wstring cactus = base + L"\\wardcore\\Orvcactus.tpi";
  // Both marker files must exist and be maker-signed.
  return PathExists(hipsVer) && PathExists(cactus) && IsFileSignedByMaker(hipsVer) &&
         IsFileSignedByMaker(cactus);
}

bool IsClientTrayRunning() {
  // The process check runs first; the Run value is tested only once a signed tray process has been
  // found.
  return IsTrayProcessRunning() &&
         RegValueExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                        L"OrvSafetray", 520);
}

bool IsClientDriverRunning() {
  CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return false;
  const wchar_t* name = IsNative64BitWindows() ? L"OrvFsFlt" : L"OrvSelfProtection";
  CServiceHandle service(OpenServiceW(manager.get(), name, SERVICE_QUERY_STATUS));
  SERVICE_STATUS status = {};
  // A missing service, denied access or a failed status query all count as not running.
  if (!service || !QueryServiceStatus(service.get(), &status)) return false;
  return status.dwCurrentState == SERVICE_RUNNING;
}
