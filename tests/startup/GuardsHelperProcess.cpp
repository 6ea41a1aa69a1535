/*
 * Runs the first-instance helper program as a child process and syncs with it through a named
 * manual-reset event. Start creates the event, passes its name to the helper ahead of the mode,
 * and waits until the helper either signals the event or exits. Wait and Kill both work on the
 * single process handle the object keeps. The destructor calls Kill, so a helper still running is
 * ended along with its test.
 */
#include "tests/startup/GuardsHelperProcess.h"

#include "tests/support/TestFiles.h"

namespace {

// The name joins the process id with an interlocked counter, so helpers started from parallel
// threads or from other test processes never share an event.
std::wstring UniqueEventName() {
  static LONG counter = 0;
  return L"OrvGuardsReady-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(InterlockedIncrement(&counter));
}

}  // namespace

CHelperProcess::~CHelperProcess() { Kill(); }

bool CHelperProcess::Start(const std::wstring& arguments, DWORD* exitCode) {
  const std::wstring eventName = UniqueEventName();
  CHandle ready(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
  if (!ready.Valid()) return false;
  const std::wstring program = testfiles::Beside(L"guards_first_instance.exe");
  // The event name must come first, so the helper finds it as argv[1], followed by the mode and
  // any guard name.
  std::wstring commandLine = L"\"" + program + L"\" " + eventName + L" " + arguments;
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    return false;
  }
  // Only the process handle is kept; wrapping the thread handle closes it when Start returns.
  CHandle thread(pi.hThread);
  process_.Reset(pi.hProcess);
  const HANDLE waits[] = {ready.Get(), process_.Get()};
  // Index 0 (the event) means ready. Index 1 means the helper exited, and Wait(0) then reports its
  // exit code. After 20 seconds with neither, the helper is still running, so Wait(0) answers
  // 0xDEAD.
  const DWORD which = WaitForMultipleObjects(2, waits, FALSE, 20000);
  if (which == WAIT_OBJECT_0) return true;
  if (exitCode) *exitCode = Wait(0);
  return false;
}

DWORD CHelperProcess::Wait(DWORD milliseconds) {
  if (!process_.Valid()) return 0xDEAD;
  if (WaitForSingleObject(process_.Get(), milliseconds) != WAIT_OBJECT_0) return 0xDEAD;
  DWORD code = 0xDEAD;
  GetExitCodeProcess(process_.Get(), &code);
  return code;
}

void CHelperProcess::Kill() {
  if (!process_.Valid()) return;
  // Only a helper that is still running is terminated, and the bounded wait lets it end before its
  // handle is closed.
  if (WaitForSingleObject(process_.Get(), 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_.Get(), 0xDEAD);
    WaitForSingleObject(process_.Get(), 20000);
  }
  process_.Reset();
}
