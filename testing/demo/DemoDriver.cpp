// Drives one interactive installation for the demo, the way a user would:
// starts the installer, waits for each page, asks the photographer (the
// demo script) for a picture of it, and clicks the real controls with the
// mouse. Ends with the installer's exit code.
//
//   demo_driver.exe MODE SHOTS INSTALLER [ARGUMENTS...]
//     MODE   install  agree and install, follow the download and the setup
//            failure  agree and install, then leave from the finish page
//     SHOTS  folder where "<n>-<page>.req" (the rectangle "x y w h") asks
//            for a picture; the photographer answers with "<n>-<page>.req.done"
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/ControlIds.h"

namespace {

constexpr DWORD kPageWaitMs = 90000;
constexpr DWORD kShotWaitMs = 20000;
constexpr DWORD kRunLimitMs = 180000;
constexpr DWORD kPollMs = 50;
// Lets a page finish painting (and a progress bar move) before its picture.
constexpr DWORD kSettleMs = 1000;
constexpr DWORD kDownloadShownMs = 2000;
constexpr DWORD kSetupShownMs = 1500;

constexpr wchar_t kMainClass[] = L"QOrvInstallerMainWnd";
constexpr wchar_t kFrameClass[] = L"OrvNewInstaller";
constexpr wchar_t kSetupClass[] = L"OrvClientSetupProgress";

HANDLE g_installer = nullptr;

bool InstallerEnded() { return WaitForSingleObject(g_installer, 0) == WAIT_OBJECT_0; }

template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (InstallerEnded() || GetTickCount() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
  return true;
}

HWND Visible(const wchar_t* windowClass) {
  const HWND window = FindWindowW(windowClass, nullptr);
  return window && IsWindowVisible(window) ? window : nullptr;
}

// Visible, enabled item |id| of one of the main window's pages.
HWND PageItem(int id) {
  const HWND main = Visible(kMainClass);
  if (!main) return nullptr;
  for (HWND page = nullptr; (page = FindWindowExW(main, page, nullptr, nullptr)) != nullptr;) {
    const HWND item = GetDlgItem(page, id);
    if (item && IsWindowVisible(item) && IsWindowEnabled(item) && IsWindowVisible(page)) {
      return item;
    }
  }
  return nullptr;
}

RECT Union(std::initializer_list<HWND> windows) {
  RECT all = {};
  for (const HWND window : windows) {
    RECT r;
    if (!window || !IsWindowVisible(window) || !GetWindowRect(window, &r)) continue;
    if (IsRectEmpty(&all)) {
      all = r;
    } else {
      UnionRect(&all, &all, &r);
    }
  }
  return all;
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class CPhotographer {
 public:
  explicit CPhotographer(std::wstring folder) : folder_(std::move(folder)) {}

  // Asks for a picture of |area| and waits until it is taken.
  void Take(const char* page, const RECT& area) {
    if (IsRectEmpty(&area)) return;
    Sleep(kSettleMs);
    wchar_t name[64];
    swprintf(name, 64, L"%d-%hs.req", ++count_, page);
    const std::wstring request = folder_ + L"\\" + name;
    const std::wstring partial = request + L".part";
    FILE* file = _wfopen(partial.c_str(), L"wb");
    if (!file) return;
    fprintf(file, "%ld %ld %ld %ld\n", area.left, area.top, area.right - area.left,
            area.bottom - area.top);
    fclose(file);
    MoveFileW(partial.c_str(), request.c_str());
    const DWORD start = GetTickCount();
    while (!FileExists(request + L".done") && GetTickCount() - start < kShotWaitMs) Sleep(kPollMs);
    printf("driver: %s page photographed\n", page);
  }

 private:
  std::wstring folder_;
  int count_ = 0;
};

// A real left click in the middle of |control|.
void Click(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  SetForegroundWindow(GetAncestor(control, GA_ROOT));
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &input[0], sizeof(INPUT));
  Sleep(100);
  SendInput(1, &input[1], sizeof(INPUT));
}

bool AgreeAndInstall(CPhotographer& camera) {
  HWND install = nullptr;
  if (!WaitFor([&] { return (install = PageItem(IDC_START_INSTALL)) != nullptr; }, kPageWaitMs)) {
    printf("driver: the start page never offered agree-and-install\n");
    return false;
  }
  camera.Take("start-page", Union({Visible(kMainClass)}));
  Click(install);
  printf("driver: clicked agree-and-install\n");
  if (!WaitFor([] { return Visible(kFrameClass) != nullptr; }, kPageWaitMs)) {
    printf("driver: no download frame appeared\n");
    return true;  // the installer may still go on without its frame
  }
  Sleep(kDownloadShownMs);
  camera.Take("download", Union({Visible(kFrameClass)}));
  return true;
}

void FollowTheSetup(CPhotographer& camera) {
  if (!WaitFor([] { return Visible(kSetupClass) != nullptr; }, kPageWaitMs)) {
    printf("driver: the client setup showed no window\n");
    return;
  }
  Sleep(kSetupShownMs);
  camera.Take("setup", Union({Visible(kFrameClass), Visible(kSetupClass)}));
}

void LeaveFromTheFinishPage(CPhotographer& camera) {
  HWND exit = nullptr;
  if (!WaitFor([&] { return (exit = PageItem(IDC_FINISH_EXIT)) != nullptr; }, kPageWaitMs)) {
    printf("driver: the finish page never appeared\n");
    return;
  }
  camera.Take("finish-page", Union({Visible(kMainClass)}));
  Click(exit);
  printf("driver: clicked exit on the finish page\n");
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

int wmain() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 4) {
    fprintf(stderr, "usage: demo_driver MODE SHOTS INSTALLER [ARGUMENTS...]\n");
    return 2;
  }
  const std::wstring mode = argv[1];
  CPhotographer camera(argv[2]);
  std::wstring commandLine = Quoted(argv[3]);
  for (int i = 4; i < argc; ++i) commandLine += L" " + Quoted(argv[i]);
  LocalFree(argv);

  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    fprintf(stderr, "driver: the installer did not start (%lu)\n", GetLastError());
    return 2;
  }
  CloseHandle(pi.hThread);
  g_installer = pi.hProcess;
  setvbuf(stdout, nullptr, _IONBF, 0);

  if (AgreeAndInstall(camera)) {
    if (mode == L"failure") {
      LeaveFromTheFinishPage(camera);
    } else {
      FollowTheSetup(camera);
    }
  }
  if (WaitForSingleObject(pi.hProcess, kRunLimitMs) != WAIT_OBJECT_0) {
    printf("driver: the installer did not end; stopping it\n");
    TerminateProcess(pi.hProcess, 2);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  DWORD code = 2;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}
