/*
 * Runs one download on its own thread and reports the outcome to an observer. Run rejects unusable
 * input and reuses an already verified file, then chooses a way. HTTPS addresses and proxied runs
 * go through DownloadDirect; a direct failure without a proxy, a stop or an oversized body falls
 * back to the engine over plain HTTP. Stop sets a flag and an event, clears the observer and waits
 * for the worker. GetProgress reads either the engine's record or the direct transfer's counters.
 */
#include "engine/P2SPTask.h"

#include <process.h>

#include <cstring>

#include "common/FileSystem.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "config/Product.h"
#include "engine/P2SPEngineApi.h"
#include "engine/P2SPWrapper.h"
#include "net/DirectConnection.h"
#include "trust/FileDigest.h"
#include "trust/FileSignature.h"

// Manual-reset and created unsignalled: once Stop sets it, it stays set for every waiter.
CP2SPTask::CP2SPTask() : stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CP2SPTask::~CP2SPTask() {
  Stop();
  // A worker that outlived Stop's wait still uses this object.
  if (thread_.Valid()) WaitForSingleObject(thread_.Get(), INFINITE);
}

int CP2SPTask::Start() {
  stopFlag_ = 0;
  // The worker gets this pointer, so the object must outlive the thread; the destructor waits for
  // it.
  thread_.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, this, 0, nullptr)));
  return 1;
}

unsigned __stdcall CP2SPTask::ThreadMain(void* task) {
  static_cast<CP2SPTask*>(task)->Run();
  return 0;
}

int CP2SPTask::Stop() {
  // Only the first Stop acts; a later call returns at once.
  if (stopFlag_.exchange(1) == 1) return 1;
  observer_.store(nullptr);
  SetEvent(stopEvent_.Get());
  // After 10 s without the worker ending, the handle is kept so the destructor can still wait on
  // it.
  if (thread_.Valid() && WaitForSingleObject(thread_.Get(), 10000) == WAIT_OBJECT_0) thread_.Reset();
  return 1;
}

void CP2SPTask::Notify(int code) {
  if (code != kNotifyProgress) {
    runlog::Write(L"download", L"tag " + std::to_wstring(tag_) + L": " +
                                   (code == kNotifyComplete ? L"complete" : L"failed") +
                                   L" (notification " + std::to_wstring(code) + L"), " +
                                   std::to_wstring(receivedBytes_.load()) + L" of " +
                                   std::to_wstring(totalBytes_.load()) + L" bytes, " + savePath_);
  }
  if (ITaskObserver* observer = observer_.load()) observer->Notify(code, tag_);
}

bool CP2SPTask::GetProgress(uint8_t* record) {
  const int handle = engineHandle_.load();
  // An engine handle takes precedence; otherwise the counters are served only once this run has
  // entered the direct way.
  if (handle != -1) return CP2SPWrapper::Instance().QueryTask(handle, record);
  if (!directActive_) return false;
  const uint64_t total = totalBytes_, received = receivedBytes_;
  std::memcpy(record + p2sp_record::kTotalOffset, &total, sizeof(total));
  std::memcpy(record + p2sp_record::kReceivedOffset, &received, sizeof(received));
  return true;
}

bool CP2SPTask::IsVerified(const std::wstring& path) const {
  // Without an expected MD5 only the signature is checked, and with neither check requested any
  // file passes.
  if (!md5_.empty() && !FileMd5Matches(path, md5_)) return false;
  return !verifySignature_ || IsFileSignedByMaker(path);
}

bool CP2SPTask::ProxyInUse() const {
  if (CProduct::Instance().proxyFromUpdater) return true;
  return ShouldUseConfiguredProxy();
}

uint64_t DownloadCeiling(int tag) {
  return tag == kTagConfigurationCabinet ? kConfigurationCabinetCeiling : kClientPackageCeiling;
}

bool CP2SPTask::WithinBounds(uint64_t received, uint64_t declared) {
  // With 1000 bytes declared, 999 received passes and 1001 fails; an undeclared length is bounded
  // only by the tag's ceiling.
  if ((declared == 0 || received <= declared) && received <= DownloadCeiling(tag_)) return true;
  oversized_ = 1;
  return false;
}

// What a failed or stopped download wrote is of no use: the next run
// fetches the package anew. The engine may still hold the file for a
// moment after its task went.
void CP2SPTask::DeletePart() {
  constexpr int kTries = 20;
  constexpr DWORD kPauseMs = 100;
  // Ends at the first successful delete or once the file is gone, trying for about two seconds at
  // most (20 × 100 ms).
  for (int i = 0; i < kTries && !DeleteFileW(savePath_.c_str()) && FileExists(savePath_); ++i) {
    Sleep(kPauseMs);
  }
}

std::wstring RewritePdownAddress(const std::wstring& address) {
  const size_t pdown = address.find(L"pdown://");
  if (pdown == std::wstring::npos) return address;
  const size_t http = address.find(L"http://", pdown);
  return http != std::wstring::npos ? address.substr(http) : address.substr(0, pdown);
}

std::wstring FreeTmpSavePath(const std::wstring& savePath) {
  const size_t slash = savePath.find_last_of(L'\\');
  // A name without a backslash goes under the current folder: npos + 1 wraps to 0 and keeps the
  // whole name.
  const std::wstring folder = slash == std::wstring::npos ? L"." : savePath.substr(0, slash);
  const std::wstring name = savePath.substr(slash + 1);
  for (int n = 1;; ++n) {
    const std::wstring sub = folder + L"\\Tmp_" + std::to_wstring(n);
    const std::wstring candidate = sub + L"\\" + name;
    // Any existing entry skips the number: with Tmp_1\setup.exe present, the result is
    // Tmp_2\setup.exe.
    if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    CreateFolderTree(sub);
    return candidate;
  }
}

void CP2SPTask::SidestepOccupiedSavePath() {
  DeleteFileW(savePath_.c_str());
  // A file that could not be deleted is left in place, and the download goes to a fresh Tmp_N path
  // instead.
  if (GetFileAttributesW(savePath_.c_str()) != INVALID_FILE_ATTRIBUTES) {
    savePath_ = FreeTmpSavePath(savePath_);
  }
}

void CP2SPTask::Run() {
  alreadyPresent_ = 0;
  directActive_ = 0;
  oversized_ = 0;
  // An address outside printable ASCII goes nowhere: no way of this task
  // takes it (nor a look-alike of it).
  if (url_.empty() || savePath_.empty() || !IsPrintableAscii(url_)) {
    Notify(kNotifyDownloadFailed);
    return;
  }
  if (FileExists(savePath_)) {
    // A present file is reused only when an MD5 was set, so a signature check alone never skips
    // the download.
    if (!md5_.empty() && IsVerified(savePath_)) {
      alreadyPresent_ = 1;
      Notify(kNotifyComplete);
      return;
    }
    SidestepOccupiedSavePath();
  }
  const bool proxy = ProxyInUse();
  if (proxy) url_ = RewritePdownAddress(url_);
  if (url_.find(L"https://") != std::wstring::npos || proxy) {
    int curlResult = 0;
    const bool direct = DownloadDirect(&curlResult);
    runlog::Write(L"download", L"tag " + std::to_wstring(tag_) + L": direct transfer of " + url_ +
                                   (proxy ? L" through the proxy" : L"") + L": result " +
                                   std::to_wstring(curlResult));
    if (direct && IsVerified(savePath_)) {
      Notify(kNotifyComplete);
      return;
    }
    // A body past its bounds is not asked for again the other way, nor one
    // that arrived and is not the package.
    if (direct || proxy || stopFlag_ || oversized_) {
      DeletePart();
      Notify(kNotifyDownloadFailed);
      return;
    }
    for (size_t at; (at = url_.find(L"https://")) != std::wstring::npos;) url_.replace(at, 8, L"http://");
  }
  runlog::Write(L"download", L"tag " + std::to_wstring(tag_) + L": engine transfer of " + url_);
  RunEngineDownload();
}
