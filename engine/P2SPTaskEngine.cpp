// The engine way of a download task: one engine task, polled once a second
// until it ends, the stop event doubling as the pause.
#include <cstring>

#include "engine/P2SPEngineApi.h"
#include "engine/P2SPTask.h"
#include "engine/P2SPWrapper.h"

namespace {

namespace rec = p2sp_record;

// Copies eight bytes with memcpy, so the offset need not be aligned; the value is read in the
// host's byte order.
uint64_t Read64(const uint8_t* record, unsigned offset) {
  uint64_t value = 0;
  std::memcpy(&value, record + offset, sizeof(value));
  return value;
}

}  // namespace

// The handle is kept in engineHandle_ while the task runs and reset to -1 after RemoveTask. A
// start that answers 0 reports failure at once, without RemoveTask or DeletePart. Any loop result
// other than complete calls DeletePart before the result is notified.
void CP2SPTask::RunEngineDownload() {
  directActive_ = 0;
  CP2SPWrapper& engine = CP2SPWrapper::Instance();
  const int handle = engine.CreateTask(url_, savePath_);
  engineHandle_ = handle;
  if (engine.StartTask(handle) == 0) {
    Notify(kNotifyDownloadFailed);
    return;
  }
  const int result = EngineLoop(handle);
  engine.RemoveTask(handle);
  engineHandle_ = -1;
  if (result != kNotifyComplete) DeletePart();
  Notify(result);
}

int CP2SPTask::EngineLoop(int handle) {
  CP2SPWrapper& engine = CP2SPWrapper::Instance();
  const DWORD start = GetTickCount();
  const DWORD limit = static_cast<DWORD>(timeoutSeconds_) * 1000;
  while (!stopFlag_) {
    if (WaitForSingleObject(stopEvent_.Get(), 1000) != WAIT_TIMEOUT) break;
    uint8_t record[rec::kSize] = {};
    if (!engine.QueryTask(handle, record)) break;
    const uint64_t total = Read64(record, rec::kTotalOffset);
    const uint64_t received = Read64(record, rec::kReceivedOffset);
    if (!WithinBounds(received, total)) return kNotifyDownloadFailed;
    if (GetTickCount() - start > limit && (total == 0 || received == 0)) return kNotifyDownloadTimedOut;
    switch (record[rec::kStateOffset]) {
      case rec::kFinished:
        if (!IsVerified(savePath_)) return kNotifyDownloadFailed;
        lastStatus_ = kLastStatusEngineDone;
        return kNotifyComplete;
      case rec::kError:
        return kNotifyDownloadTimedOut;
      case rec::kCancelled:
      case rec::kStopped:
      case rec::kRemoved:
      case rec::kNoFile:
        return kNotifyDownloadFailed;
      default:
        if (total != 0) Notify(kNotifyProgress);
    }
  }
  return kNotifyDownloadFailed;
}
