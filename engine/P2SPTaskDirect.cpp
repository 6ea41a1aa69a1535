// The direct way of a download task: one transfer through the network
// library, written to the save path as it arrives.
#include <atomic>
#include <cctype>
#include <string>

#include "config/Product.h"
#include "net/ProxySettings.h"
#include "engine/P2SPTask.h"
#include "engine/RedirectCheck.h"
#include "common/RunLog.h"
#include "net/DirectConnection.h"
#include "common/TextConvert.h"
#include "common/FileLinks.h"
#include "common/FinalPath.h"
#include "net/CurlOptions.h"
#include "net/CurlTransfer.h"
#include "net/NetLibrary.h"

namespace {

// The save file (common/FinalPath.h); null when it cannot be made there.
HANDLE CreateSaveFile(const std::wstring& path) {
  CHandle file = CreateFileAt(path, 0);
  if (!file.Valid() && GetLastError() == kLinkRefusedError) {
    runlog::Write(L"download", L"the save file resolves elsewhere than " + path);
  }
  return file.Valid() ? file.Release() : nullptr;
}

using namespace curl_option;

using WriteFn = size_t (*)(char*, size_t, size_t, void*);
using ProgressFn = int (*)(void*, double, double, double, double);

constexpr char kUserAgent[] =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0; DezoZuve)";

// One stamp for every task of the process: progress goes out at most every
// 100 ms whatever task sends it.
std::atomic<DWORD> gLastProgressTick{0};

// Header names and the status line's start, in lower case.
constexpr char kStatusLineStart[] = "http/";
constexpr char kLocationName[] = "location:";

bool StartsWithIgnoringCase(const std::string& text, const char* start) {
  for (size_t i = 0; start[i]; ++i) {
    if (i >= text.size() || tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  }
  return true;
}

// A status line's code starts with 3: the answer is a redirect.
bool IsRedirectStatusLine(const std::string& line) {
  const size_t space = line.find(' ');
  return space != std::string::npos && space + 1 < line.size() && line[space + 1] == '3';
}

constexpr long kConnectLimitMs = 10000;
// Below one byte a second for the no-progress time-out ends the transfer:
// only a transfer that brings nothing for that long fails, however long a
// slow one takes in all.
constexpr long kLowSpeedBytesPerSecond = 1;
// The library hands the body over in pieces of 16 KB; they are written to
// the file in blocks of this size, as each file write costs far more than a
// copy (under Wine, most of the transfer's time went to small writes).
constexpr size_t kOutputBlockBytes = 1024 * 1024;
// The library's receive buffer: large socket reads, few of them.
constexpr long kReceiveBufferBytes = 512 * 1024;

}  // namespace

// Callbacks of the direct transfer, with access to the task's state.
struct DirectTransfer {
  // The body's declared length, 0 when it has none.
  static uint64_t DeclaredLength(CP2SPTask* task) {
    const int64_t length = task->directTransfer_->DeclaredLength();
    return length > 0 ? static_cast<uint64_t>(length) : 0;
  }

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* task = static_cast<CP2SPTask*>(user);
    const size_t bytes = size * count;
    // Writing less than offered makes the library stop the transfer.
    if (!task->WithinBounds(task->directWritten_ + bytes, DeclaredLength(task))) return 0;
    task->directWritten_ += bytes;
    if (task->outputFile_ == INVALID_HANDLE_VALUE) {
      task->outputFile_ = CreateSaveFile(task->savePath_);  // null: drop everything
    }
    if (task->outputFile_ == nullptr) return bytes;
    task->outputBlock_.insert(task->outputBlock_.end(), data, data + bytes);
    if (task->outputBlock_.size() >= kOutputBlockBytes) WriteBlock(task);
    return bytes;
  }

  // Appends the bytes held back to the file; a failed write drops them, as
  // the transfer takes every block whatever becomes of it.
  static void WriteBlock(CP2SPTask* task) {
    if (task->outputBlock_.empty()) return;
    SetFilePointer(task->outputFile_, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(task->outputFile_, task->outputBlock_.data(),
              static_cast<DWORD>(task->outputBlock_.size()), &written, nullptr);
    task->outputBlock_.clear();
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

  // Each header line of each answer, redirects included: a redirect to an
  // address outside the allow-list ends the transfer before the library
  // follows it (answering less than offered stops the transfer).
  static size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* task = static_cast<CP2SPTask*>(user);
    const size_t bytes = size * count;
    const std::string line(data, bytes);
    if (StartsWithIgnoringCase(line, kStatusLineStart)) {
      task->directRedirect_ = IsRedirectStatusLine(line);
      return bytes;
    }
    if (!task->directRedirect_ || !StartsWithIgnoringCase(line, kLocationName)) return bytes;
    if (IsRedirectAllowed(line.substr(sizeof(kLocationName) - 1), task->url_)) return bytes;
    runlog::Write(L"download", L"a redirect outside the allow-list is refused");
    return 0;
  }

  static void CloseOutput(CP2SPTask* task) {
    if (task->outputFile_ != INVALID_HANDLE_VALUE && task->outputFile_ != nullptr) {
      WriteBlock(task);
      FlushFileBuffers(task->outputFile_);
      CloseHandle(task->outputFile_);
    }
    task->outputFile_ = INVALID_HANDLE_VALUE;
    std::vector<char>().swap(task->outputBlock_);
  }
};

bool CP2SPTask::DownloadDirect(int* curlResult) {
  *curlResult = curl_result::kFailedInit;
  std::string url;
  if (!CNetLibrary::Instance().Load() || url_.empty() || savePath_.empty() ||
      !UrlToAscii(url_, &url)) {
    return false;
  }
  CCurlTransfer curl;
  if (!curl.Valid()) return false;
  directActive_ = 1;
  directTransfer_ = &curl;
  directWritten_ = 0;
  outputFile_ = INVALID_HANDLE_VALUE;
  outputBlock_.clear();
  outputBlock_.reserve(kOutputBlockBytes);
  totalBytes_ = 0;
  receivedBytes_ = 0;
  curl.AddHeader(kUserAgent);
  // libcurl takes a proxy address, not WinINet's "http=... https=..." list.
  const CProduct& product = CProduct::Instance();
  const bool proxy = !IsDirectConnectionOk() && IsDottedIPv4(product.proxyHost) && product.proxyPort;
  const std::string proxyAddress =
      proxy ? "http://" + ToAnsi(product.proxyHost) + ":" + std::to_string(product.proxyPort) : "";
  curl.Set(kProxy, proxyAddress.c_str());
  if (!proxy) curl.Set(kNoProxyList, "*");
  curl.Set(kNoProgress, 0L);
  curl.Set(kProgressFunction, static_cast<ProgressFn>(DirectTransfer::Progress));
  curl.Set(kProgressData, static_cast<void*>(this));
  curl.Set(kWriteFunction, static_cast<WriteFn>(DirectTransfer::Write));
  curl.Set(kWriteData, static_cast<void*>(this));
  directRedirect_ = false;
  curl.Set(kHeaderFunction, static_cast<WriteFn>(DirectTransfer::Header));
  curl.Set(kHeaderData, static_cast<void*>(this));
  curl.Set(kUrl, url.c_str());
  curl.Set(kConnectTimeoutMs, kConnectLimitMs);
  curl.Set(kLowSpeedLimit, kLowSpeedBytesPerSecond);
  curl.Set(kLowSpeedTime, static_cast<long>(timeoutSeconds_));
  curl.Set(kSslVerifyPeer, 0L);
  curl.Set(kSslVerifyHost, 0L);
  curl.Set(kFollowLocation, 1L);
  curl.Set(kBufferSize, kReceiveBufferBytes);
  *curlResult = curl.Perform();
  directTransfer_ = nullptr;
  DirectTransfer::CloseOutput(this);
  if (oversized_) DeleteFileW(savePath_.c_str());
  return *curlResult == curl_result::kOk;
}
