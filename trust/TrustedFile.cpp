/*
 * Gates maker files before the installer loads or runs them. IsTrustedFile is the core check. It
 * opens or reuses a CFileHold, then returns early on the protection driver's answer or on the
 * existence and PE checks, and otherwise asks VerifyFileSignature through the held handle.
 * CheckTrustedOrRefuse wraps it and ends the process with the damaged-file message for any
 * untrusted file without a legacy signature. LoadTrustedLibrary and RunTrusted keep the same hold
 * open from that check until they load or start the file, and the driver query goes through a
 * replaceable function pointer.
 */
#include "trust/TrustedFile.h"

#include <shellapi.h>
#include <winioctl.h>

#include "common/FileSystem.h"
#include "Endpoints.h"
#include "common/Handle.h"
#include "common/Module.h"
#include "common/ProcessExit.h"
#include "common/ClientRegistration.h"
#include "common/RunLog.h"
#include "common/System.h"
#include "common/SystemLibrary.h"
#include "trust/FileSignature.h"
#include "resources/StringTable.h"

namespace {

constexpr DWORD kSelfProtectionControl = 0x22204C;
// Longest piece of the product name or path put into the damaged-file text; longer ones keep only
// their first 2048 characters.
constexpr size_t kPartLimit = 2048;

int QueryDevice(DWORD processId) {
  CHandle device(CreateFileW(L"\\\\.\\OrvSelfProtection", FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr));
  // No device means no driver answer: 0, so the caller goes on to its own checks.
  if (!device.Valid()) return 0;
  DWORD answer = 0, returned = 0;
  // The input is the 4-byte process id and the output one DWORD; answer starts at 0, so a call
  // that writes nothing still yields 0.
  if (!DeviceIoControl(device.Get(), kSelfProtectionControl, &processId, sizeof(processId),
                       &answer, sizeof(answer), &returned, nullptr)) {
    return 0;
  }
  return static_cast<int>(answer);
}

// Starts as the real device query; SetSelfProtectionQueryForTesting swaps it, and passing null
// puts QueryDevice back.
SelfProtectionQuery gSelfProtectionQuery = QueryDevice;

std::wstring Limited(const std::wstring& part) { return part.substr(0, kPartLimit); }

// The consumer setup for a released client; the beta setup in every other
// case, including a version library without its beta export.
std::wstring RepairSetupAddress() {
  const std::wstring base = std::wstring(L"http://") + endpoints::kConsumerHost;
  std::wstring folder;
  // A client folder that cannot be read, or an empty one, falls back to the beta setup.
  if (!ReadClientFolder(2048, &folder) || folder.empty()) {
    return base + L"/setupbeta.exe";
  }
  const std::wstring versionDll = folder + L"\\Orvver.dll";
  // The version library loads only when it is maker-signed; otherwise library is null, isBeta
  // stays null and the beta setup is chosen.
  CModule library(LoadMakerSignedLibrary(versionDll));
  using IsBetaFn = int (*)();
  auto isBeta = library.Get() ? reinterpret_cast<IsBetaFn>(reinterpret_cast<void*>(
                                    GetProcAddress(library.Get(), "IsBetaVersion")))
                              : nullptr;
  // Only an IsBetaVersion that exists and returns 0 selects setup.exe.
  return isBeta && isBeta() == 0 ? base + L"/setup.exe" : base + L"/setupbeta.exe";
}

}  // namespace

void SetSelfProtectionQueryForTesting(SelfProtectionQuery query) {
  gSelfProtectionQuery = query ? query : QueryDevice;
}

int QuerySelfProtection(DWORD processId) { return gSelfProtectionQuery(processId); }

int IsPeImage(HANDLE file) {
  IMAGE_DOS_HEADER dos;
  DWORD read = 0;
  // Reads from offset 0 wherever the handle's file pointer was, and leaves that pointer moved.
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(file, &dos, sizeof(dos), &read, nullptr) || read != sizeof(dos) ||
      dos.e_magic != IMAGE_DOS_SIGNATURE) {
    return 0;
  }
  // e_lfanew is taken as given; a seek past the end succeeds and the following short read then
  // fails the check.
  if (SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    return 0;
  }
  IMAGE_NT_HEADERS32 nt;
  // The 32-bit layout is read even for 64-bit images: only Signature and FileHeader are used, and
  // they sit at the same offsets in both.
  static_assert(sizeof(nt) == 248, "the 32-bit NT headers are 248 bytes");
  if (!ReadFile(file, &nt, sizeof(nt), &read, nullptr) || read != sizeof(nt) ||
      nt.Signature != IMAGE_NT_SIGNATURE) {
    return 0;
  }
  // A valid image with zero sections yields 0, which callers treat like a non-image.
  return nt.FileHeader.NumberOfSections;
}

int IsPeImage(const std::wstring& path) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr));
  return file.Valid() ? IsPeImage(file.Get()) : 0;
}

bool IsTrustedFile(const std::wstring& path, bool checkExists, bool checkPe, bool* kind3,
                   CFileHold* hold) {
  *kind3 = false;
  CFileHold own;
  CFileHold& held = hold ? *hold : own;
  // A hold open on another path is reopened on this one; when that open fails, held stays invalid.
  if (!held.Valid() || held.Path() != path) held.Open(path);
  // The driver's vouching comes before every other check, so it passes even a missing or unheld
  // file.
  if (QuerySelfProtection(GetCurrentProcessId()) != 0) return true;
  if (checkExists && !PathExists(path)) return true;
  // A file that cannot be held (open for writing elsewhere, a link) is never
  // trusted, whatever the checks asked for: what was read could change.
  if (!held.Valid()) {
    runlog::Write(L"trust", path + L": cannot be held, not trusted");
    return false;
  }
  // LoadTrustedLibrary passes checkPe false, so every held library it asks about reaches the
  // signature check.
  if (checkPe && IsPeImage(held.Get()) == 0) return true;
  const SignatureVerdict verdict = VerifyFileSignature(held.Get(), path);
  *kind3 = verdict.kind == kSignatureKindLegacy;
  const bool trusted = IsMakerVerdict(verdict);
  runlog::Write(L"trust", path + L": signature result " + std::to_wstring(verdict.result) +
                              L", kind " + std::to_wstring(verdict.kind) +
                              (trusted ? L", trusted" : L", not trusted"));
  return trusted;
}

bool CheckTrustedOrRefuse(const std::wstring& path, bool checkPe, CFileHold* hold) {
  bool kind3 = false;
  if (IsTrustedFile(path, true, checkPe, &kind3, hold)) return true;
  // Legacy-signed but untrusted: refused without a message, so the caller keeps running.
  if (kind3) return false;
  // Does not return: ShowDamagedFileMessage ends the process.
  ShowDamagedFileMessage(path, LoadResourceString(kStrConsumerProductName));
}

HMODULE LoadTrustedLibrary(const std::wstring& path) {
  CFileHold hold;
  // A file that is missing or not an image passes the gate but cannot be
  // held: there is nothing verified to load.
  if (!CheckTrustedOrRefuse(path, false, &hold) || !hold.Valid()) return nullptr;
  // The hold stays open across the load and is released only when it goes out of scope afterwards.
  hold.BeforeUse();
  return LoadLibraryByFullPath(path);
}

HMODULE LoadMakerSignedLibrary(const std::wstring& path) {
  CFileHold hold;
  // No driver answer, no existence check and no message here: only a maker verdict read through
  // the held handle lets the library load.
  if (!hold.Open(path) || !IsMakerVerdict(VerifyFileSignature(hold.Get(), path))) return nullptr;
  hold.BeforeUse();
  return LoadLibraryByFullPath(path);
}

std::wstring DamagedFileText(const std::wstring& path, const std::wstring& productName) {
  const std::wstring product = Limited(productName);
  // The product name fills two slots and the path one, each cut to kPartLimit characters.
  return FormatResourceString(kStrDamagedFile, {product, product, Limited(path)});
}

void ShowDamagedFileMessage(const std::wstring& path, const std::wstring& productName) {
  const std::wstring text = DamagedFileText(path, productName);
  // The caption uses the full product name; only the message body is limited.
  const int answer = MessageBoxW(GetActiveWindow(), text.c_str(), productName.c_str(),
                                 MB_YESNO | MB_ICONSTOP);
  if (answer == IDYES) {
    // Yes hands the setup address to the shell before the exit; No goes straight to the exit.
    ShellExecuteW(nullptr, L"open", RepairSetupAddress().c_str(), nullptr, nullptr, SW_SHOW);
  }
  ExitInstaller(kExitCodeRefused);
}

bool RunTrusted(const std::wstring& path, const std::wstring& parameters) {
  std::wstring full = path;
  // Anything without a colon at [1] or a leading double backslash counts as relative: "bin\\x.exe"
  // becomes the installer's folder plus that path, while "C:\\x.exe" and "\\\\server\\x.exe" stay
  // as given.
  if (full.size() < 2 || (full[1] != L':' && full.rfind(L"\\\\", 0) != 0)) {
    full = OwnModuleFolder() + L"\\" + path;
  }
  CFileHold hold;
  // A missing file passes the gate but is not held, so it returns false here instead of being
  // started.
  if (!CheckTrustedOrRefuse(full, true, &hold) || !hold.Valid()) return false;
  hold.BeforeUse();
  SHELLEXECUTEINFOW info = {sizeof(info)};
  // A failed start comes back as false instead of a shell error dialog.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpFile = full.c_str();
  info.lpParameters = parameters.c_str();
  // Its own folder as the working folder, never the installer's (which may
  // be the user's Downloads): what it loads by bare name is not looked for
  // where the user can plant it.
  const std::wstring folder = FolderPart(full);
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOW;
  return ShellExecuteExW(&info) != FALSE;
}
