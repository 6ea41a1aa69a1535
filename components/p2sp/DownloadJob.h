#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/Handle.h"
#include "components/p2sp/EngineSettings.h"
#include "components/p2sp/InternetSession.h"

class CHttpExchange;
struct HttpAnswer;

// One engine task: an address fetched into a file on a worker thread of
// its own, resumed with a Range request after a broken connection, with
// its counters and state for the query record.
class CDownloadJob {
 public:
  CDownloadJob(std::wstring address, std::wstring savePath, const EngineSettings& settings);
  ~CDownloadJob();
  CDownloadJob(const CDownloadJob&) = delete;
  CDownloadJob& operator=(const CDownloadJob&) = delete;

  // Starts the worker once; false when it was started before.
  bool Start();
  // Asks the worker to stop (any thread); it ends its transfer and pause.
  void Cancel();
  // Waits for the worker to end.
  void Join();
  // True when no worker runs: never started, or done.
  bool Ended() const { return !started_ || ended_; }
  const std::wstring& Address() const { return address_; }

  uint64_t Total() const { return total_; }
  uint64_t Received() const { return received_; }
  uint8_t State() const { return state_; }

 private:
  enum class Attempt { kComplete, kBroken, kFailed, kCancelled };

  void Run();
  uint8_t Download();
  Attempt TryOnce(const std::wstring& address);
  std::optional<Attempt> TakeAnswer(const HttpAnswer& answer);
  Attempt CopyBody(CHttpExchange& exchange);
  bool Pause(DWORD ms);
  bool RestartFile();
  bool WriteBytes(const char* data, DWORD size);

  const std::wstring address_;
  const std::wstring savePath_;
  const EngineSettings settings_;
  CInternetSession session_;
  CHandle wake_;  // set by Cancel: ends a pause at once
  CHandle file_;
  std::vector<char> buffer_;
  std::thread worker_;
  std::atomic<bool> started_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> ended_{false};
  std::atomic<uint64_t> total_{0};
  std::atomic<uint64_t> received_{0};
  std::atomic<uint8_t> state_{0};
};
