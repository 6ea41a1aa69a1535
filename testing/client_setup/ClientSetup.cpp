// Our demo client setup: what the installer starts to install the client.
//
//   ClientSetup.exe [/key=value ...]  /D=<install folder>
//
// Switches are "/key=value" (or "/key") separated by blanks, keys in any
// letter case; unknown ones are ignored. "/D=" comes last and its value is
// not quoted: the folder runs to the end of the command line.
//
//   /S               silent: no window of its own (unless /Show)
//   /Show            show the small progress window
//   /NOTIFYWND=<n>   decimal handle of the installer's window for reports
//   /D=<folder>      install folder, made with its parents
//
// The setup holds the mutex "daviziru_Install" while it works, writes the
// demo client (Orvsafe.exe, Orvver.dll, OrvCommon.dll, OrvBase.dll, carried
// as resources) into the folder, reads them back, registers HKLM (32-bit
// view) "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\Orvsafe.exe"
// (default value the program, "Path" the folder), and reports to the
// window: WM_COPYDATA with dwData 0x0E15 and a 4-byte percent (0, 20, 40,
// 60, 80, 100), 0x0E16 without data on success, and 0x0E17 last of all,
// also after a failure. Exit codes are listed in SetupRun.h.
//
// Misbehaviour for tests ("/key=0" turns a flag off):
//
//   /TestNoMutex         exit 0 at once: no mutex, no reports, no files
//   /TestCrash           take the mutex, report 0 and 20 %, make the folder,
//                        then die of an access violation (exit code
//                        0xC0000005): no 0x0E16, no 0x0E17, no files
//   /TestFail            take the mutex, report 0 and 20 %, make the folder,
//                        then fail instead of writing the files: no 0x0E16,
//                        0x0E17 still sent, exit code 2
//   /TestHang=<s>        take the mutex, then wait <s> seconds before the
//                        first progress report; carry on normally after
//   /TestStepDelay=<ms>  wait <ms> milliseconds before each step's report
//   /TestMessages        post message 3029 (wParam code, lParam value)
//                        instead of WM_COPYDATA: 0x0E10 first, then 0x0E15
//                        with each percent, 0x0E16, 0x0E17
//   /TestNoEnd           never send 0x0E17
//
// The environment variable ORV_CLIENT_SETUP_SWITCHES may hold further
// switches, read before the command line's, for tests that start the setup
// through the installer and do not write its command line themselves.
// ORV_CLIENT_SETUP_RECORD may name a file that receives the arguments the
// setup was started with (UTF-8), so such tests can read them back.
#include <windows.h>

#include <string>

#include "testing/client_setup/SetupCommandLine.h"
#include "testing/client_setup/SetupRun.h"

namespace {

std::wstring EnvironmentSwitches() {
  constexpr wchar_t kName[] = L"ORV_CLIENT_SETUP_SWITCHES";
  const DWORD size = GetEnvironmentVariableW(kName, nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring text(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(kName, &text[0], size);
  text.resize(length < size ? length : 0);
  return text;
}

void RecordArguments(const std::wstring& arguments) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"ORV_CLIENT_SETUP_RECORD", path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  const int size = WideCharToMultiByte(CP_UTF8, 0, arguments.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return;
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, arguments.c_str(), -1, &text[0], size, nullptr, nullptr);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(size - 1), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  SetupOptions options;
  ReadSetupSwitches(EnvironmentSwitches(), &options);
  RecordArguments(ArgumentsOf(GetCommandLineW()));
  ReadSetupSwitches(ArgumentsOf(GetCommandLineW()), &options);
  return RunSetup(options, instance);
}
