#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "common/Handle.h"

// The queued statistics reporter: requests are queued by any thread and
// sent one after another by one background thread over WinINet.
class CInstCompReporter {
 public:
  static CInstCompReporter& Instance();
  CInstCompReporter(const CInstCompReporter&) = delete;
  CInstCompReporter& operator=(const CInstCompReporter&) = delete;

  void Start();
  // Stops the thread; waits at most 5000 ms for a request being sent.
  void Stop();
  // Queues report |status|; status 35 is dropped once a more specific
  // failure (28, 30, 31, 32, 34) was reported.
  void Report(int status);
  void ReportWithTime(int status, int usetime);
  // A non-empty channel replaces the current one for later requests.
  void SetFrom(const std::wstring& from);

  // Tests: the texts still queued.
  size_t Pending();

 private:
  CInstCompReporter();
  static unsigned __stdcall ThreadMain(void* reporter);
  void Queue(int status, int usetime);
  bool TakeNext(std::wstring* text);
  void Send(const std::wstring& text);

  std::atomic<int> stop_{1};
  std::wstring from_;
  CHandle thread_;
  std::mutex mutex_;
  std::deque<std::wstring> queue_;
  std::atomic<bool> failureReported_{false};
};
