#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Handle.h"
#include "engine/TaskObserver.h"
#include "net/CurlTransfer.h"

// One download on a worker thread: an address into a file, directly over
// HTTP(S) through the network library or through the peer-assisted engine,
// with progress notifications and a verified result. Every run ends with
// exactly one of 4096, 4097, 4099 (unless Stop cleared the observer first);
// after 4096 or 4097 the save path holds no file of this run.
class CP2SPTask {
 public:
  static constexpr int kLastStatusEngineDone = 0x6000;

  CP2SPTask();
  virtual ~CP2SPTask();
  CP2SPTask(const CP2SPTask&) = delete;
  CP2SPTask& operator=(const CP2SPTask&) = delete;

  void SetUrl(const std::wstring& url) { url_ = url; }
  void SetSavePath(const std::wstring& path) { savePath_ = path; }
  void SetMd5(const std::wstring& md5) { md5_ = md5; }
  void SetVerifySignature(int verify) { verifySignature_ = verify; }
  void SetObserver(ITaskObserver* observer) { observer_.store(observer); }
  void SetTag(int tag) { tag_ = tag; }
  void SetTimeout(int seconds) { timeoutSeconds_ = seconds; }
  void ResetTimeout() { timeoutSeconds_ = 30; }
  std::wstring GetSavePath() const { return savePath_; }
  // Fills the 596-byte progress record (totals at 8 and 16).
  bool GetProgress(uint8_t* record);
  int Start();
  int Stop();
  // The direct way: true when the transfer ended well; |curlResult|
  // receives libcurl's result (curl_result::kFailedInit when the network
  // library or the address was unusable).
  bool DownloadDirect(int* curlResult);

  int LastStatus() const { return lastStatus_; }
  bool AlreadyPresent() const { return alreadyPresent_ != 0; }
  const std::wstring& Url() const { return url_; }

 private:
  static unsigned __stdcall ThreadMain(void* task);
  void Run();
  void Notify(int code);
  bool IsVerified(const std::wstring& path) const;
  void SidestepOccupiedSavePath();
  bool ProxyInUse() const;
  void RunEngineDownload();
  int EngineLoop(int handle);
  // True when |received| bytes (of |declared|, 0 for unknown) stay within
  // the declared length and the tag's ceiling; otherwise the download is
  // marked oversized.
  bool WithinBounds(uint64_t received, uint64_t declared);
  // Deletes the save path's file after a failed or stopped download.
  void DeletePart();

  friend struct DirectTransfer;

  std::atomic<int> engineHandle_{-1};
  std::wstring url_;
  std::wstring savePath_;
  std::wstring md5_;
  std::atomic<ITaskObserver*> observer_{nullptr};
  CHandle stopEvent_;
  CHandle thread_;
  int timeoutSeconds_ = 30;
  int tag_ = -1;
  int lastStatus_ = 0;
  int verifySignature_ = 0;
  std::atomic<int> stopFlag_{0};
  int alreadyPresent_ = 0;
  std::atomic<int> directActive_{0};
  HANDLE outputFile_ = INVALID_HANDLE_VALUE;
  std::vector<char> outputBlock_;  // the direct transfer's bytes not yet written
  CCurlTransfer* directTransfer_ = nullptr;  // while the direct transfer runs
  uint64_t directWritten_ = 0;
  // The answer whose headers the direct transfer is reading is a redirect.
  bool directRedirect_ = false;
  std::atomic<int> oversized_{0};
  std::atomic<uint64_t> totalBytes_{0};
  std::atomic<uint64_t> receivedBytes_{0};
};

// The most bytes a download of |tag| may bring, whatever it declares: a
// configuration cabinet is a few kilobytes, a client package well under a
// gigabyte; any other tag gets the package's ceiling.
inline constexpr uint64_t kConfigurationCabinetCeiling = 4ull * 1024 * 1024;
inline constexpr uint64_t kClientPackageCeiling = 2ull * 1024 * 1024 * 1024;
uint64_t DownloadCeiling(int tag);

// Rewrites a "pdown://" address for a transfer through a proxy: the
// "http://" address after it, or the text before it.
std::wstring RewritePdownAddress(const std::wstring& address);

// The first "<folder>\Tmp_N\<name>" (N = 1, 2, ...) whose file does not
// exist, creating the sub-folder.
std::wstring FreeTmpSavePath(const std::wstring& savePath);
