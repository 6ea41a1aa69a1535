/*
 * Builds ClientSetup.exe's paths and command line and runs the setup while pumping the calling
 * thread's messages. The pump is what lets a CSetupReceiver window on the same thread take the
 * setup's reports during the run. Each poll records whether the install mutex exists and whether
 * the process shows a visible window, then calls the optional onPoll. A run that outlasts its time
 * limit is terminated.
 */
#include "tests/client_setup/SetupProcess.h"

#include <algorithm>

#include "common/Handle.h"
#include "tests/client_setup/SetupReceiver.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr DWORD kPollMs = 50;

// "C:/a/b" becomes "C:\a\b".
std::wstring WithBackslashes(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// Dispatches every message already queued and returns without waiting.
void DispatchWaiting() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

struct WindowSearch {
  DWORD processId;
  bool found;
};

// Returning FALSE once a visible window of the process is found stops the enumeration.
BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window)) search->found = true;
  return !search->found;
}

bool HasVisibleWindow(DWORD processId) {
  WindowSearch search = {processId, false};
  EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

std::wstring ClientSetupPath() { return WithBackslashes(testfiles::Beside(ORV_CLIENT_SETUP_EXE)); }

std::wstring SignedDoublePath(const std::wstring& name) {
  return WithBackslashes(testfiles::Beside(ORV_SIGNED_DOUBLES)) + L"\\" + name;
}

// "/S", handle 65566 and "C:\A B" give "/S /NOTIFYWND=65566  /D=C:\A B": two blanks before the
// folder, and no quotes.
std::wstring SetupArguments(const std::wstring& switches, HWND notifyWindow,
                            const std::wstring& folder) {
  return switches + L" /NOTIFYWND=" + std::to_wstring(reinterpret_cast<UINT_PTR>(notifyWindow)) +
         L"  /D=" + folder;
}

SetupProcessResult RunClientSetup(const std::wstring& arguments, DWORD limitMs,
                                  const std::function<void()>& onPoll) {
  SetupProcessResult result;
  std::wstring commandLine = L"\"" + ClientSetupPath() + L"\" " + arguments;
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION info = {};
  const DWORD start = GetTickCount();
  result.started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &info) != FALSE;
  if (!result.started) return result;
  CHandle process(info.hProcess), thread(info.hThread);
  for (;;) {
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= limitMs) break;
    const HANDLE handles[] = {process.Get()};
    // The wait lasts at most 50 ms or whatever remains of the limit; MWMO_INPUTAVAILABLE also
    // wakes it for input that was queued earlier but not yet removed.
    const DWORD wait = MsgWaitForMultipleObjectsEx(1, handles, std::min(kPollMs, limitMs - elapsed),
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (wait == WAIT_OBJECT_0) {
      result.ended = true;
      break;
    }
    DispatchWaiting();
    // A process that ended during dispatch is not polled; the next wait sees its handle signalled
    // and sets ended.
    if (WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) continue;
    result.mutexSeen = result.mutexSeen || InstallMutexExists();
    result.windowSeen = result.windowSeen || HasVisibleWindow(info.dwProcessId);
    if (onPoll) onPoll();
  }
  result.elapsedMs = GetTickCount() - start;
  if (!result.ended) {
    // An overrun setup is killed with exit code 0xDEAD, which is the code then reported.
    TerminateProcess(process.Get(), 0xDEAD);
    WaitForSingleObject(process.Get(), 5000);
  }
  // Messages posted just before the exit are dispatched here, so they reach the receiver's list.
  DispatchWaiting();
  GetExitCodeProcess(process.Get(), &result.exitCode);
  return result;
}
