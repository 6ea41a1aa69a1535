/*
 * Runs the demo client's install under an install mutex, as a fixed list of steps that each return
 * an exit code. RunSetup builds the reporter and the optional progress window. Install then pauses
 * before each step and, after each success, passes the step's percent through CProgress to both
 * the reporter and the window, pumping messages so the window repaints. The first failing step's
 * code ends the run. Succeeded is reported only on success, and Finished unless noEnd is set.
 */
#include "testing/client_setup/SetupRun.h"

#include "common/FileSystem.h"
#include "testing/client_setup/AppPathRegistration.h"
#include "testing/client_setup/ClientFiles.h"
#include "testing/client_setup/InstallMutex.h"
#include "testing/client_setup/MessagePause.h"
#include "testing/client_setup/ProgressWindow.h"
#include "testing/client_setup/SetupReporter.h"

namespace {

// "X:\..." or "\\server\share...".
bool IsAbsoluteFolder(const std::wstring& folder) {
  // The drive form needs at least three characters: "C:\" passes while "C:" and "C:x" fail. The
  // UNC form needs something after the two leading backslashes.
  if (folder.size() >= 3 && folder[1] == L':' && folder[2] == L'\\') return true;
  return folder.size() > 2 && folder[0] == L'\\' && folder[1] == L'\\';
}

LONG WINAPI EndOnFault(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

// Ends the process by a real access violation, with its code as the exit
// code and without a fault dialog or debugger.
[[noreturn]] void Crash() {
  // With the error boxes suppressed and a filter that returns EXCEPTION_EXECUTE_HANDLER, the write
  // below ends the process quietly. TerminateProcess and the sleep loop only back up the noreturn
  // promise.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndOnFault);
  int* volatile nowhere = nullptr;
  *nowhere = 0;
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(EXCEPTION_ACCESS_VIOLATION));
  for (;;) Sleep(INFINITE);
}

int MakeFolder(const SetupOptions& options) {
  return CreateFolderTree(options.folder) ? kExitSuccess : kExitFolder;
}

int WriteFiles(const SetupOptions& options) {
  if (options.crash) Crash();
  if (options.fail) return kExitFailSwitch;
  return WriteClientFiles(options.folder) ? kExitSuccess : kExitFiles;
}

int VerifyFiles(const SetupOptions& options) {
  return VerifyClientFiles(options.folder) ? kExitSuccess : kExitVerify;
}

int Register(const SetupOptions& options) {
  return RegisterClientAppPath(options.folder, ClientProgramPath(options.folder)) ? kExitSuccess
                                                                                  : kExitRegistry;
}

struct Step {
  int (*run)(const SetupOptions&);
  DWORD percentAfter;
};

// Install reports 0, then 20, 40, 60 and 80 after the steps, and finally 100. A failing step
// leaves the last value standing: a failed VerifyFiles leaves the bar at 40.
constexpr Step kSteps[] = {{MakeFolder, 20}, {WriteFiles, 40}, {VerifyFiles, 60}, {Register, 80}};

class CProgress {
 public:
  CProgress(CSetupReporter& reporter, CProgressWindow& window)
      : reporter_(reporter), window_(window) {}
  void Report(DWORD percent) {
    reporter_.Progress(percent);
    window_.SetPercent(percent);
    PumpMessages();
  }

 private:
  CSetupReporter& reporter_;
  CProgressWindow& window_;
};

int Install(const SetupOptions& options, CProgress& progress) {
  if (options.hangSeconds) PauseWithMessages(options.hangSeconds * 1000);
  progress.Report(0);
  for (const Step& step : kSteps) {
    PauseWithMessages(options.stepDelayMs);
    const int result = step.run(options);
    if (result != kExitSuccess) return result;
    progress.Report(step.percentAfter);
  }
  PauseWithMessages(options.stepDelayMs);
  progress.Report(100);
  return kExitSuccess;
}

}  // namespace

int RunSetup(const SetupOptions& options, HINSTANCE instance) {
  if (options.noMutex) return kExitSuccess;
  CInstallMutex mutex;
  CSetupReporter reporter(options.notifyWindow, options.postMessages);
  CProgressWindow window;
  if (options.ShowsWindow() && window.Create(instance)) reporter.SetSender(window.Get());

  // kExitBusy stands unless the mutex is taken. A busy run still reports Finished, but never
  // Started or Succeeded.
  int result = kExitBusy;
  if (mutex.Acquire()) {
    reporter.Started();
    CProgress progress(reporter, window);
    result = IsAbsoluteFolder(options.folder) ? Install(options, progress) : kExitBadFolder;
  }
  if (result == kExitSuccess) reporter.Succeeded();
  if (!options.noEnd) reporter.Finished();
  return result;
}
