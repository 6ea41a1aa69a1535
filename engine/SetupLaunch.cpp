/*
 * Builds the client setup's parameter text, starts the setup after the trusted-file check, and
 * watches the setup's named mutex before telling the notification window that the setup has
 * finished. PrepareSetupStart sets the product's version and parameter text, and refuses when a
 * newer client is installed. The text it builds goes to LaunchAndWatchSetup, which reads the
 * notification window back out of that same text. The watch waits up to appearLimitMs for the
 * mutex, offering first aid if it never appears, and then polls until the mutex is gone or
 * runLimitMs has passed since the start.
 */
#include "engine/SetupLaunch.h"

#include <shellapi.h>

#include <cwchar>
#include <cwctype>
#include <vector>

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "common/ClientRegistration.h"
#include "common/RunLog.h"
#include "common/SecureWipe.h"
#include "config/Product.h"
#include "trust/TrustedFile.h"
#include "common/VersionText.h"
#include "resources/StringTable.h"
#include "config/CommandParser.h"
#include "trust/FileSignature.h"
#include "telemetry/Statistics.h"
#include "common/TextConvert.h"
#include "common/System.h"

namespace {

// The size of the all-zero buffer sent with kSetupFinished once the watch ends.
constexpr size_t kFinalPayloadSize = 1044;
constexpr DWORD kFinalSendTimeoutMs = 100;

// The handle is closed when it leaves scope, so this only tests whether the mutex exists; the
// mutex is never held.
bool MutexExists() {
  CHandle mutex(OpenMutexW(MUTEX_ALL_ACCESS, TRUE, kSetupMutexName));
  return mutex.Valid();
}

// Waits for the setup's mutex to appear and then to go.
void WatchMutex(const SetupWatchSettings& settings) {
  const DWORD start = GetTickCount();
  while (!MutexExists()) {
    // Both limits are measured from the same start, so the time spent waiting for the mutex to
    // appear counts against runLimitMs. With the defaults, that is 10 s to appear and 3000000 ms
    // (50 minutes) in all.
    if (GetTickCount() - start >= settings.appearLimitMs) {
      if (settings.offerFirstAid) settings.offerFirstAid();
      return;
    }
    Sleep(settings.pollMs);
  }
  Statistics().SendInstStatEx(kEventSetupMutexSeen, L"");
  while (GetTickCount() - start < settings.runLimitMs && MutexExists()) Sleep(settings.pollMs);
}

void SendFinished(HWND window) {
  if (!window) return;
  std::vector<BYTE> zeros(kFinalPayloadSize, 0);
  COPYDATASTRUCT data = {kSetupFinished, static_cast<DWORD>(zeros.size()), zeros.data()};
  DWORD_PTR answer = 0;
  // The send times out after 100 ms, so a hung window cannot stall the installer; the window's
  // answer is ignored.
  SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                      kFinalSendTimeoutMs, &answer);
}

// The installer's own arguments, kept as the setup's parameter text for the
// rest of the run: as they were written unless they hold a credential
// switch, which is taken out (and the text that held it wiped).
std::wstring OwnArgumentsWithoutCredentials() {
  std::wstring own = OwnArguments();
  if (own.empty()) return own;
  CCommandParser parser;
  parser.Parse(own, L"");
  if (!parser.HasCredentialSwitch()) return own;
  // The original text is wiped before the parser's rebuilt text, with the credential switches
  // removed, is returned.
  WipeText(own);
  parser.RemoveCredentialSwitches();
  return parser.ToString();
}

HANDLE StartProcess(const std::wstring& path, const std::wstring& parameters) {
  SHELLEXECUTEINFOW info = {sizeof(info)};
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = path.c_str();
  info.lpParameters = parameters.c_str();
  // The setup works in its own folder in the work root, not in the
  // installer's working folder.
  const std::wstring folder = FolderPart(path);
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOW;
  if (!ShellExecuteExW(&info)) return nullptr;
  return info.hProcess;
}

}  // namespace

std::wstring BuildSetupParameters(const std::wstring& baseText, bool silent, HWND notifyWindow,
                                  const std::wstring& installDirectory) {
  CCommandParser parser;
  parser.Parse(baseText, L"");
  parser.Set(L"/S", L"");
  parser.RemoveCredentialSwitches();
  parser.Remove(kLogSwitch);
  parser.Remove(L"/runas");
  parser.Remove(L"/admin");
  if (silent) {
    parser.Remove(L"/Show");
  } else {
    parser.Set(L"/Show", L"");
  }
  wchar_t window[32];
  // The handle is written in decimal, cut to an unsigned value; NotifyWindowFromParameters reads
  // it back with wcstoul. Example: handle 0x1A2B is written as "6699".
  swprintf(window, 32, L"%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(notifyWindow)));
  // Two spaces come before /D, and the install folder is appended last without quotes.
  return parser.ToString() + L" /NOTIFYWND=" + window + L"  /D=" + installDirectory;
}

HWND NotifyWindowFromParameters(const std::wstring& parameters) {
  const std::wstring key = L"/notifywnd=";
  // The key is searched for in a lowered copy, and the position found is then used on the original
  // text. The value runs to the next space or to the end. Example: "/NOTIFYWND=6699 /D=C:\x" gives
  // window 6699; a missing key or an empty value gives null.
  const size_t at = ToLower(parameters).find(key);
  if (at == std::wstring::npos) return nullptr;
  const size_t start = at + key.size();
  const std::wstring value = parameters.substr(start, parameters.find(L' ', start) - start);
  if (value.empty()) return nullptr;
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(wcstoul(value.c_str(), nullptr, 10)));
}

std::wstring OwnArguments() {
  const wchar_t* line = GetCommandLineW();
  // Skip the program name as the C runtime does: quoted, or up to a blank.
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  return TrimWhite(line);
}

bool PrepareSetupStart(CProduct& product, const std::wstring& downloadedPath, HWND notifyWindow,
                       bool silent, std::wstring* parameters) {
  std::wstring version;
  // The version is read only from an existing file; otherwise Version keeps its earlier value for
  // the comparison below.
  if (FileExists(downloadedPath) && GetFileVersionText(downloadedPath, &version, 8191)) {
    product.Version = version;
  }
  if (product.IsInstalledNewer()) {
    Statistics().SendInstStatEx(kEventVersionLower, L"");
    product.refusalText = LoadResourceString(kStrVersionLower);
    return false;
  }
  Statistics().SendInstStatEx(kEventSetupStarting, L"");
  std::wstring base = TrimWhite(product.SetupParam);
  // A parameter text already on the product is used as it is. Otherwise the installer's own
  // arguments, without credentials, are used and stored on the product, so later calls reuse them.
  if (base.empty()) {
    base = OwnArgumentsWithoutCredentials();
    product.SetupParam = base;
  }
  *parameters = BuildSetupParameters(base, silent, notifyWindow, product.installDirectory);
  return true;
}

bool LaunchAndWatchSetup(const std::wstring& setupPath, const std::wstring& parameters,
                         const SetupWatchSettings& settings, CFileHold* hold) {
  const HWND notifyWindow = NotifyWindowFromParameters(parameters);
  CFileHold own;
  // The caller's hold, when given, is used; otherwise a local one is, so both cases release the
  // hold below in the same way.
  CFileHold& held = hold ? *hold : own;
  CHandle process;
  // The setup is started only when the check passes and the hold is valid; the logged parameters
  // have their credentials masked.
  if (CheckTrustedOrRefuse(setupPath, true, &held) && held.Valid()) {
    held.BeforeUse();
    process.Reset(settings.start ? settings.start(setupPath, parameters)
                                 : StartProcess(setupPath, parameters));
    runlog::Write(L"setup", L"\"" + setupPath + L"\" " + MaskCredentials(parameters) +
                                (process.Valid() ? L": started"
                                                 : L": not started, error " +
                                                       std::to_wstring(GetLastError())));
  }
  // The hold is released and both statistics are sent whether or not the setup started; only a
  // started setup is watched.
  held.Release();
  Statistics().SendInstStatEx(kEventSetupLaunchAttempted, L"");
  Statistics().SendInstStat(kStatSetupLaunchAttempted);
  if (!process.Valid()) return false;
  WatchMutex(settings);
  SendFinished(notifyWindow);
  return true;
}

bool AskToRunFirstAid() {
  const std::wstring product = LoadResourceString(kStrProductName);
  const std::wstring text = FormatResourceString(kStrFirstAidOffer, {product, product});
  return MessageBoxW(nullptr, text.c_str(), product.c_str(), MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

void LaunchInstalledClient() {
  std::wstring folder;
  if (!ReadClientFolder(512, &folder)) {
    return;
  }
  const std::wstring client = folder + L"\\Orvsafe.exe";
  if (!FileExists(client)) return;
  // A failed signature check shows the damaged-file message, and the client is still run through
  // RunTrusted after it.
  if (!IsFileSignedByMaker(client)) ShowDamagedFileMessage(client, LoadResourceString(kStrConsumerProductName));
  RunTrusted(client, L"/from=Installer");
}
