/*
 * Keeps one exit action under a mutex. Both exit paths run it and then remove the work root.
 */
#include "common/ProcessExit.h"

#include "common/RunLog.h"
#include "common/WorkRoot.h"

#include <mutex>
#include <string>
#include <utility>

namespace {

std::mutex gMutex;
std::function<void()> gBeforeExit;

}  // namespace

void SetBeforeExit(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(gMutex);
  gBeforeExit = std::move(action);
}

void RunBeforeExit() {
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // Swapped out under the lock and run outside it, so a second call finds nothing to run.
    action.swap(gBeforeExit);
  }
  if (action) action();
  CWorkRoot::Instance().Remove();
}

void ExitInstaller(UINT code) {
  RunBeforeExit();
  runlog::Write(L"exit", L"exit code " + std::to_wstring(code));
  runlog::Stop();
  ExitProcess(code);
}
