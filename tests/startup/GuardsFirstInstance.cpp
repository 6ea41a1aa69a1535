// Plays a running installer for the single-instance and guard tests:
//   guards_first_instance <ready event> visible|hidden|bare|guard [guard name]
// visible/hidden: holds the instance mutex and owns a main window, records
// whether "another instance started" arrived before the test's report
// request and exits with 1 (it did) or 0. bare: holds the instance mutex
// only; guard: holds the named guard; both wait to be killed.
#include <windows.h>

#include <string>

#include "common/Handle.h"
#include "startup/SingleInstance.h"
#include "startup/SingleInstanceGuards.h"

namespace {

constexpr UINT kMsgReport = WM_APP + 1;  // the test asks for the result

enum ExitCode : int {
  kNotSeen = 0,
  kSeen = 1,
  kBadArguments = 90,
  kAnotherInstance = 91,
  kNoClass = 92,
  kNoWindow = 93,
  kGuardBusy = 94,
  kLoopEnded = 95,
};

void SignalReady(const wchar_t* eventName) {
  CHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName));
  if (ready.Valid()) SetEvent(ready.Get());
}

int WaitToBeKilled(const wchar_t* eventName) {
  SignalReady(eventName);
  Sleep(INFINITE);
  return kLoopEnded;
}

int RunWindow(const wchar_t* eventName, bool visible) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterMainWindowClass(instance)) return kNoClass;
  const DWORD style = WS_POPUP | (visible ? WS_VISIBLE : 0);
  const HWND window = CreateWindowExW(0, kMainWindowClassName, L"first instance", style, 0, 0,
                                      120, 80, nullptr, nullptr, instance, nullptr);
  if (!window) return kNoWindow;
  SignalReady(eventName);
  bool seen = false;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == kMsgAnotherInstanceStarted) seen = true;
    if (msg.message == kMsgReport) return seen ? kSeen : kNotSeen;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return kLoopEnded;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return kBadArguments;
  const std::wstring mode = argv[2];
  if (mode == L"guard") {
    if (argc < 4 || CCheckMutex::Instance().Acquire(argv[3]) != 0) return kGuardBusy;
    return WaitToBeKilled(argv[1]);
  }
  HWND running = nullptr;
  if (FindRunningInstance(&running)) return kAnotherInstance;
  if (mode == L"bare") return WaitToBeKilled(argv[1]);
  if (mode == L"visible" || mode == L"hidden") return RunWindow(argv[1], mode == L"visible");
  return kBadArguments;
}
