// The engine way of a download task against a fake engine: every end state
// of the query record maps to its notification, and the engine task is
// removed after every run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "config/Product.h"
#include "engine/P2SPEngineApi.h"
#include "engine/P2SPTask.h"
#include "engine/P2SPWrapper.h"
#include "net/DirectConnection.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
namespace rec = p2sp_record;

// The only handle the fakes accept. Create always returns it, so start, query and remove act only
// on this task.
constexpr int kFakeHandle = 7;
// The state byte the fake query writes on every call. It starts as running and each case
// overwrites it.
std::atomic<int> gState{rec::kRunning};
// Counts removals of kFakeHandle. It is reset for each case, so every run must remove the task
// exactly once.
std::atomic<int> gRemoved{0};

int FakeCreate(int, const wchar_t*, const wchar_t*) { return kFakeHandle; }
int FakeStart(int handle) { return handle == kFakeHandle ? 1 : 0; }
// Always reports 500 of 1000 bytes, so only the state byte differs between cases.
int FakeQuery(int handle, uint8_t* record) {
  if (handle != kFakeHandle) return 0;
  const uint64_t total = 1000, received = 500;
  std::memcpy(record + rec::kTotalOffset, &total, sizeof(total));
  std::memcpy(record + rec::kReceivedOffset, &received, sizeof(received));
  record[rec::kStateOffset] = static_cast<uint8_t>(gState.load());
  return 1;
}
int FakeRemove(int handle) {
  if (handle == kFakeHandle) ++gRemoved;
  return 1;
}

class CFinalPage : public ITaskObserver {
 public:
  // Progress notices are ignored. Any other code is taken as final, and a later one overwrites it.
  void Notify(int code, int) override {
    if (code == kNotifyProgress) return;
    std::lock_guard<std::mutex> lock(mutex_);
    final_ = code;
    signal_.notify_all();
  }
  // Returns 0 when nothing final arrives within the timeout, which then fails the comparison in
  // the test.
  int Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    signal_.wait_for(lock, timeout, [&] { return final_ != 0; });
    return final_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  int final_ = 0;
};

class EngineStates : public testing::Test {
 protected:
  // The fake engine, a working direct connection and no proxy: the engine way.
  CScopedOverride<CP2SPWrapper::TaskCalls> engine_{
      [](const CP2SPWrapper::TaskCalls& calls) { CP2SPWrapper::Instance().SetTaskCalls(calls); },
      {FakeCreate, FakeStart, FakeQuery, FakeRemove}, CP2SPWrapper::Instance().GetTaskCalls()};
  // Together with the empty proxy host, zero port and cleared updater flag below, this sends the
  // task the engine way. Each value is restored when the fixture ends.
  CScopedDirectConnection direct_{true};
  CScopedValue<std::wstring> proxyHost_{CProduct::Instance().proxyHost, L""};
  CScopedValue<uint16_t> proxyPort_{CProduct::Instance().proxyPort, 0};
  CScopedValue<int32_t> proxyFromUpdater_{CProduct::Instance().proxyFromUpdater, 0};
  testfiles::CTempFolder temp_;
};

TEST_F(EngineStates, EndStatesMapToTheirNotifications) {
  const struct {
    int state;
    int notification;
  } cases[] = {
      {rec::kCancelled, kNotifyDownloadFailed}, {rec::kError, kNotifyDownloadTimedOut},
      {rec::kStopped, kNotifyDownloadFailed},   {rec::kRemoved, kNotifyDownloadFailed},
      {rec::kNoFile, kNotifyDownloadFailed},
  };
  for (const auto& c : cases) {
    // Set before the task starts. For example, kError must produce kNotifyDownloadTimedOut, while
    // the other end states produce kNotifyDownloadFailed.
    gState = c.state;
    gRemoved = 0;
    CFinalPage page;
    CP2SPTask task;
    task.SetObserver(&page);
    task.SetTag(kTagClientPackage);
    task.SetUrl(L"http://127.0.0.1:9/pkg/fake.exe");  // plain HTTP, direct: the engine way
    task.SetSavePath(temp_.File(L"fake.exe"));
    task.Start();
    EXPECT_EQ(page.Wait(5s), c.notification) << "state " << c.state;
    // Called after the final notice. For every end state, the engine task must then have been
    // removed once and the last status must be 0.
    task.Stop();
    EXPECT_EQ(gRemoved, 1) << "state " << c.state;
    EXPECT_EQ(task.LastStatus(), 0) << "state " << c.state;
  }
}

}  // namespace
