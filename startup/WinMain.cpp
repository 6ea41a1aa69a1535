#include <windows.h>

#include <memory>
#include <string>

#include "Endpoints.h"
#include "common/RunLog.h"
#include "common/SystemLibrary.h"
#include "config/Product.h"
#include "startup/StartupSequence.h"
#include "startup/StartupSteps.h"
#include "startup/StepTrace.h"

namespace {

// Loopback builds write the step list to the file that ORV_STARTUP_TRACE
// names, so tests can see the order of a real run.
std::unique_ptr<IStepRecorder> MakeStepRecorder() {
#if ORV_LOOPBACK
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"ORV_STARTUP_TRACE", path, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return std::make_unique<CStepTraceFile>(path);
#endif
  return nullptr;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
  // Before anything loads a library: never from the installer's folder.
  RestrictDllSearchToSystemFolder();
  // The statistics and network code read the descriptor's PID and proxy.
  PublishProductFacts();
  CStartupSteps steps(instance);
  const auto recorder = MakeStepRecorder();
  const int code =
      RunStartupSequence(steps, commandLine ? commandLine : L"", showCommand, recorder.get());
  runlog::Stop();
  return code;
}
