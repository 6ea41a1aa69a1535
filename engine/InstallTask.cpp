/*
 * Verifies a setup file and launches it on a detached worker thread, reporting outcomes to an
 * observer. The task and the worker share one State through shared_ptr, so the worker keeps
 * running on its own copy after the task is destroyed. The setters write State without a lock, so
 * they belong before Start. Notify and SetObserver share one process-wide lock, so once Detach
 * returns, no notification reaches the old observer.
 */
#include "engine/InstallTask.h"

#include <process.h>

#include <mutex>

#include "common/FileSystem.h"
#include "trust/TrustedFile.h"
#include "extras/FirstAid.h"
#include "trust/FileDigest.h"
#include "trust/FileSignature.h"
#include "telemetry/Statistics.h"

namespace {

// Every install task delivers under this one lock, and Detach takes it too.
std::mutex& ObserverLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

struct CInstallTask::State {
  std::wstring setupPath;
  std::wstring installDir;
  std::wstring parameters;
  std::wstring expectedMd5;
  ITaskObserver* observer = nullptr;
  SetupWatchSettings watch;

  void Notify(int code, int param) {
    // Holding the lock across the call means SetObserver(nullptr) waits for any delivery already
    // under way.
    std::lock_guard<std::mutex> lock(ObserverLock());
    if (observer) observer->Notify(code, param);
  }

  void Run() {
    // Held from the check until the setup has started.
    CFileHold hold;
    // The hold filled by verification stays open into the launch, so the file that is started is
    // the one that was checked.
    if (VerifySetup(setupPath, expectedMd5, &hold) != Verify::kGood) {
      Statistics().SendInstStatEx(kEventSetupVerifyFailed, L"");
      Notify(kNotifySetupFailed, 100);
      return;
    }
    if (!LaunchAndWatchSetup(setupPath, parameters, watch, &hold)) {
      Statistics().Report(kReportSetupNotStarted);
      Notify(kNotifySetupFailed, 100);
      // On a failed launch, the failure notice with 100 comes first, then the not-started notice
      // with 0.
      Notify(kNotifySetupNotStarted, 0);
    }
  }
};

// The worker's own share of the state keeps it alive after the task is gone.
unsigned __stdcall CInstallTask::RunWorker(void* share) {
  // Taking ownership of the heap copy drops the worker's share at return. If the task is already
  // gone, State is freed here.
  std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(share));
  (*state)->Run();
  return 0;
}

CInstallTask::CInstallTask() : state_(std::make_shared<State>()) {
  // The default offer asks first and runs the tool only on consent.
  state_->watch.offerFirstAid = [] {
    if (AskToRunFirstAid()) RunFirstAidTool();
  };
}

CInstallTask::~CInstallTask() { Detach(); }

void CInstallTask::SetSetupPath(const std::wstring& path) { state_->setupPath = path; }
void CInstallTask::SetInstallDir(const std::wstring& folder) { state_->installDir = folder; }
void CInstallTask::SetParameters(const std::wstring& parameters) { state_->parameters = parameters; }
void CInstallTask::SetExpectedMd5(const std::wstring& md5) { state_->expectedMd5 = md5; }
// Settings without a first-aid offer of their own keep the task's offer: a
// setup that never takes its mutex is always offered first aid.
void CInstallTask::SetWatchSettings(const SetupWatchSettings& settings) {
  // The offer is saved before the assignment overwrites it.
  std::function<void()> offer = state_->watch.offerFirstAid;
  state_->watch = settings;
  if (!state_->watch.offerFirstAid) state_->watch.offerFirstAid = std::move(offer);
}

void CInstallTask::SetObserver(ITaskObserver* observer) {
  std::lock_guard<std::mutex> lock(ObserverLock());
  state_->observer = observer;
}

void CInstallTask::Detach() { SetObserver(nullptr); }

bool CInstallTask::Start() {
  // A heap copy of the shared_ptr is what fits through the thread's void* parameter. RunWorker
  // frees it, or this function does when the thread fails to start.
  auto* share = new std::shared_ptr<State>(state_);
  const uintptr_t thread = _beginthreadex(nullptr, 0, RunWorker, share, 0, nullptr);
  if (thread == 0) {
    delete share;
    return false;
  }
  // Closing the handle leaves the thread running detached; nothing waits for it.
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
}

CInstallTask::Verify CInstallTask::VerifySetup(const std::wstring& path, const std::wstring& expectedMd5,
                             CFileHold* hold) {
  if (!FileExists(path)) return Verify::kMissing;
  CFileHold own;
  // With a caller's hold, the file stays held after return; otherwise the local hold releases it
  // here.
  CFileHold& held = hold ? *hold : own;
  const bool heldOpen = held.Open(path);
  // A file that opens but is not a PE image is refused without the signature reports. A file that
  // does not open falls through to the signature refusal.
  if (heldOpen && IsPeImage(held.Get()) == 0) return Verify::kNotAnImage;
  if (!heldOpen || !IsMakerVerdict(VerifyFileSignature(held.Get(), path))) {
    Statistics().Report(kReportSetupSignatureRefused);
    Statistics().SendInstStat(kStatSetupSignatureRefused);
    return Verify::kSignatureRefused;
  }
  // An empty expected MD5 skips the checksum test.
  if (!expectedMd5.empty() && !FileMd5Matches(held.Get(), expectedMd5)) {
    Statistics().Report(kReportSetupChecksumMismatch);
    return Verify::kChecksumMismatch;
  }
  return Verify::kGood;
}
