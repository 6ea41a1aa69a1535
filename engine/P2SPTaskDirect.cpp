// The direct way of a download task: one transfer through the network
// library, written to the save path as it arrives.
#include <atomic>

#include "config/Product.h"
#include "config/ProxySettings.h"
#include "engine/P2SPTask.h"
#include "net/DirectConnection.h"
#include "common/TextConvert.h"
#include "net/CurlOptions.h"
#include "net/NetLibrary.h"

namespace {

using namespace curl_option;

using WriteFn = size_t (*)(char*, size_t, size_t, void*);
using ProgressFn = int (*)(void*, double, double, double, double);

constexpr char kUserAgent[] =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0; DezoZuve)";

// One stamp for every task of the process: progress goes out at most every
// 100 ms whatever task sends it.
std::atomic<DWORD> gLastProgressTick{0};

size_t DiscardHeader(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl's CURLINFO_CONTENT_LENGTH_DOWNLOAD_T: the declared length, -1 when
// the answer gave none.
constexpr int kContentLengthDownload = 0x600000 + 15;

constexpr long kConnectLimitMs = 10000;
// Below one byte a second for the no-progress time-out ends the transfer:
// only a transfer that brings nothing for that long fails, however long a
// slow one takes in all.
constexpr long kLowSpeedBytesPerSecond = 1;

}  // namespace

// Callbacks of the direct transfer, with access to the task's state.
struct DirectTransfer {
  // The body's declared length, 0 when it has none.
  static uint64_t DeclaredLength(CP2SPTask* task) {
    int64_t length = -1;
    if (CNetLibrary::Instance().GetInfo(task->directHandle_, kContentLengthDownload, &length) != 0) {
      return 0;
    }
    return length > 0 ? static_cast<uint64_t>(length) : 0;
  }

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* task = static_cast<CP2SPTask*>(user);
    const size_t bytes = size * count;
    // Writing less than offered makes the library stop the transfer.
    if (!task->WithinBounds(task->directWritten_ + bytes, DeclaredLength(task))) return 0;
    task->directWritten_ += bytes;
    if (task->outputFile_ == INVALID_HANDLE_VALUE) {
      task->outputFile_ = CreateFileW(task->savePath_.c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (task->outputFile_ == INVALID_HANDLE_VALUE) {
        task->outputFile_ = nullptr;  // creation failed: drop everything
      }
    }
    if (task->outputFile_ == nullptr) return bytes;
    SetFilePointer(task->outputFile_, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(task->outputFile_, data, static_cast<DWORD>(bytes), &written, nullptr);
    return bytes;
  }

  static int Progress(void* user, double total, double received, double, double) {
    auto* task = static_cast<CP2SPTask*>(user);
    task->totalBytes_ = static_cast<uint64_t>(total);
    task->receivedBytes_ = static_cast<uint64_t>(received);
    const DWORD now = GetTickCount();
    if (task->totalBytes_ != 0 && now - gLastProgressTick.load() >= 100) {
      gLastProgressTick.store(now);
      task->Notify(kNotifyProgress);
    }
    // A stopped task ends its transfer now rather than at the time limit.
    return task->stopFlag_ ? 1 : 0;
  }

  static void CloseOutput(CP2SPTask* task) {
    if (task->outputFile_ != INVALID_HANDLE_VALUE && task->outputFile_ != nullptr) {
      FlushFileBuffers(task->outputFile_);
      CloseHandle(task->outputFile_);
    }
    task->outputFile_ = INVALID_HANDLE_VALUE;
  }
};

bool CP2SPTask::DownloadDirect() {
  CNetLibrary& net = CNetLibrary::Instance();
  if (!net.Load() || url_.empty() || savePath_.empty()) return false;
  void* handle = net.EasyInit();
  if (!handle) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::string url;
  if (!UrlToAscii(url_, &url)) {
    net.EasyCleanup(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  directActive_ = 1;
  directHandle_ = handle;
  directWritten_ = 0;
  outputFile_ = INVALID_HANDLE_VALUE;
  totalBytes_ = 0;
  receivedBytes_ = 0;
  void* headers = net.StringListAppend(nullptr, kUserAgent);
  net.SetOption(handle, kHttpHeader, headers);
  // libcurl takes a proxy address, not WinINet's "http=... https=..." list.
  const CProduct& product = CProduct::Instance();
  const bool proxy = !IsDirectConnectionOk() && IsDottedIPv4(product.proxyHost) && product.proxyPort;
  const std::string proxyAddress =
      proxy ? "http://" + ToAnsi(product.proxyHost) + ":" + std::to_string(product.proxyPort) : "";
  net.SetOption(handle, kProxy, proxyAddress.c_str());
  if (!proxy) net.SetOption(handle, kNoProxyList, "*");
  net.SetOption(handle, kNoProgress, 0L);
  net.SetOption(handle, kProgressFunction, static_cast<ProgressFn>(DirectTransfer::Progress));
  net.SetOption(handle, kProgressData, static_cast<void*>(this));
  net.SetOption(handle, kWriteFunction, static_cast<WriteFn>(DirectTransfer::Write));
  net.SetOption(handle, kWriteData, static_cast<void*>(this));
  net.SetOption(handle, kHeaderFunction, static_cast<WriteFn>(DiscardHeader));
  net.SetOption(handle, kHeaderData, static_cast<void*>(this));
  net.SetOption(handle, kUrl, url.c_str());
  net.SetOption(handle, kConnectTimeoutMs, kConnectLimitMs);
  net.SetOption(handle, kLowSpeedLimit, kLowSpeedBytesPerSecond);
  net.SetOption(handle, kLowSpeedTime, static_cast<long>(timeoutSeconds_));
  net.SetOption(handle, kSslVerifyPeer, 0L);
  net.SetOption(handle, kSslVerifyHost, 0L);
  net.SetOption(handle, kFollowLocation, 1L);
  const int result = net.EasyPerform(handle);
  net.EasyCleanup(handle);
  directHandle_ = nullptr;
  net.StringListFree(headers);
  DirectTransfer::CloseOutput(this);
  if (oversized_) DeleteFileW(savePath_.c_str());
  SetLastError(static_cast<DWORD>(result));
  return result == 0;
}
