#include "net/NetRequest.h"

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "net/CurlOptions.h"
#include "net/NetLibrary.h"

namespace {

using namespace curl_option;

using Transfer = CNetRequest::Transfer;
using WriteFn = size_t (*)(char*, size_t, size_t, void*);

constexpr size_t kGrowth = 10240;
constexpr int kWaitTimedOut = 90;
constexpr int kThreadFailed = 27;
constexpr char kSetCookie[] = "Set-Cookie:";
constexpr int kResolve = 10203;  // libcurl's CURLOPT_RESOLVE (a string list)

// A write the buffer refuses ends the transfer (the library fails it).
size_t WriteAnswer(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  if (transfer->answer.Append(data, size * count)) return size * count;
  transfer->answerTooLarge = true;
  return 0;
}

// Keeps the text after "Set-Cookie:" of every header line that holds it.
size_t CollectCookie(char* data, size_t size, size_t count, void* user) {
  const std::string line(data, size * count);
  const size_t name = sizeof(kSetCookie) - 1;
  if (line.size() > name) {
    for (size_t at = 0; at + name <= line.size(); ++at) {
      if (_strnicmp(line.c_str() + at, kSetCookie, name) == 0) {
        static_cast<Transfer*>(user)->cookies.push_back(line.substr(at + name));
        break;
      }
    }
  }
  return size * count;
}

void SetIfSet(CNetLibrary& net, void* handle, int option, long value) {
  if (value != -1) net.SetOption(handle, option, value);
}

void* ProcessShare() {
  static void* share = CNetLibrary::Instance().ShareInit();
  return share;
}

void SetProxy(CNetLibrary& net, void* handle, const CNetRequest::Settings& s) {
  if (s.noProxy) {
    net.SetOption(handle, kProxy, "");
    net.SetOption(handle, kProxyType, -1L);
    net.SetOption(handle, kNetOptionProxyIsFinal, 1L);
  } else if (s.proxyPort != -1 && !s.proxyHost.empty()) {
    net.SetOption(handle, kNetOptionProxyIsFinal, 1L);
    net.SetOption(handle, kProxyType, 0L);
    net.SetOption(handle, kProxy, s.proxyHost.c_str());
    net.SetOption(handle, kProxyPort, static_cast<long>(s.proxyPort));
  }
}

// The string lists a transfer hands to the library; freed after it.
struct OptionLists {
  void* headers = nullptr;
  void* resolve = nullptr;
};

void SetResolve(CNetLibrary& net, void* handle, const CNetRequest::Settings& s, void** list) {
  for (const std::string& entry : s.resolveEntries) *list = net.StringListAppend(*list, entry.c_str());
  if (*list) net.SetOption(handle, kResolve, *list);
}

void SetOptions(CNetLibrary& net, void* handle, Transfer& t, OptionLists* lists) {
  void** headerList = &lists->headers;
  const CNetRequest::Settings& s = t.settings;
  net.SetOption(handle, kHttpGet, 1L);
  net.SetOption(handle, kUrl, t.url.c_str());
  net.SetOption(handle, kFollowLocation, 1L);
  net.SetOption(handle, kMaxRedirs, 10L);
  if (t.port != 80 && t.port != 443) net.SetOption(handle, kPort, static_cast<long>(t.port));
  net.SetOption(handle, kConnectTimeout, s.connectTimeout);
  net.SetOption(handle, kTimeout, s.totalTimeout);
  if (void* share = ProcessShare()) net.SetOption(handle, kShare, share);
  net.SetOption(handle, kDnsCacheTimeout, 300L);
  net.SetOption(handle, kWriteFunction, static_cast<WriteFn>(WriteAnswer));
  net.SetOption(handle, kWriteData, static_cast<void*>(&t));
  if (s.collectCookies) {
    net.SetOption(handle, kHeaderData, static_cast<void*>(&t));
    net.SetOption(handle, kHeaderFunction, static_cast<WriteFn>(CollectCookie));
  }
  if (s.gzip) {
    net.SetOption(handle, kAcceptEncoding, "gzip");
    net.SetOption(handle, kHttpContentDecoding, 1L);
  }
  net.SetOption(handle, kSslVerifyPeer, s.skipVerify ? 0L : 1L);
  if (!s.skipVerify) SetIfSet(net, handle, kSslVerifyHost, s.verifyHost);
  SetIfSet(net, handle, kCookieSession, s.cookiePerRun);
  SetIfSet(net, handle, kFreshConnect, s.freshConnect);
  SetIfSet(net, handle, kForbidReuse, s.forbidReuse);
  SetIfSet(net, handle, kNoBody, s.noBody);
  SetProxy(net, handle, s);
  net.SetOption(handle, kNoProgress, 1L);
  for (const std::string& header : s.headers) {
    *headerList = net.StringListAppend(*headerList, header.c_str());
  }
  if (*headerList) net.SetOption(handle, kHttpHeader, *headerList);
  if (!s.cookie.empty()) net.SetOption(handle, kCookie, s.cookie.c_str());
  if (s.keepAlive) net.SetOption(handle, kTcpKeepAlive, 1L);
  SetIfSet(net, handle, kIpResolve, s.ipResolve);
  SetResolve(net, handle, s, &lists->resolve);
}

int Perform(Transfer& t) {
  CNetLibrary& net = CNetLibrary::Instance();
  void* handle = net.EasyInit();
  if (!handle) return 2;
  OptionLists lists;
  SetOptions(net, handle, t, &lists);
  const int result = net.EasyPerform(handle);
  net.EasyCleanup(handle);
  net.StringListFree(lists.headers);
  net.StringListFree(lists.resolve);
  return result;
}

// Runs the transfer on a thread of its own and waits at most |waitMs|.
int PerformWaiting(const std::shared_ptr<Transfer>& transfer, long waitMs) {
  struct Done {
    std::mutex mutex;
    std::condition_variable signal;
    bool finished = false;
  };
  auto done = std::make_shared<Done>();
  try {
    std::thread([transfer, done] {
      const int result = Perform(*transfer);
      std::lock_guard<std::mutex> lock(done->mutex);
      transfer->result = result;
      done->finished = true;
      done->signal.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return kThreadFailed;
  }
  std::unique_lock<std::mutex> lock(done->mutex);
  if (!done->signal.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return done->finished; })) {
    return kWaitTimedOut;
  }
  return transfer->result;
}

}  // namespace

bool CNetRequest::CAnswerBuffer::Append(const char* data, size_t size) {
  if (capacity_ == 0) capacity_ = kGrowth;
  const size_t needed = bytes_.size() + size;
  if (needed > capacity_) {
    if (needed + kGrowth > kAnswerLimit) return false;
    capacity_ = needed + kGrowth;
    bytes_.reserve(capacity_);
  }
  bytes_.append(data, size);
  return true;
}

std::wstring CNetRequest::RebuildUrl(const std::wstring& url, int* port) {
  *port = 80;
  const size_t schemeEnd = url.find(L"://");
  if (schemeEnd == std::wstring::npos) return url;
  const std::wstring scheme = url.substr(0, schemeEnd);
  const size_t hostStart = schemeEnd + 3;
  const size_t restStart = std::min(url.find_first_of(L"/?", hostStart), url.size());
  std::wstring host = url.substr(hostStart, restStart - hostStart);
  const std::wstring rest = url.substr(restStart);
  const size_t colon = host.rfind(L':');
  if (colon != std::wstring::npos) {
    const int parsed = _wtoi(host.c_str() + colon + 1);
    if (parsed > 0 && parsed < 65536) *port = parsed;
    host.resize(colon);
  }
  if (*port == 80 || *port == 443) return scheme + L"://" + host + rest;
  return scheme + L"://" + host + L":" + std::to_wstring(*port) + rest;
}

namespace {

// The address without its query (which may carry a token or a signature).
void LogTransfer(const std::wstring& url, int transferResult, size_t bytes) {
  runlog::Write(L"http", url.substr(0, url.find(L'?')) + L": transfer result " +
                             std::to_wstring(transferResult) + L", " + std::to_wstring(bytes) +
                             L" bytes");
}

}  // namespace

int CNetRequest::MapResult(int transferResult) {
  switch (transferResult) {
    case 0: return 0;
    case 6: return 2;
    case 7: return 3;
    case 22: return 4;
    case 28: return 1;
    case kWaitTimedOut: return 8;
    default: return 6;
  }
}

int CNetRequest::Get(const std::wstring& url, std::string* answer) {
  if (url.empty() || busy_) return 6;
  answer->clear();
  if (!IsPrintableAscii(url)) return 6;
  busy_ = true;
  cookies_.clear();
  rebuiltUrl_ = RebuildUrl(url, &port_);
  auto transfer = std::make_shared<Transfer>();
  transfer->settings = settings;
  UrlToAscii(rebuiltUrl_, &transfer->url);  // printable ASCII: checked above
  transfer->port = port_;
  const int result = settings.waitTimeoutMs == -1 ? Perform(*transfer)
                                                  : PerformWaiting(transfer, settings.waitTimeoutMs);
  busy_ = false;
  if (result == kWaitTimedOut) {
    LogTransfer(rebuiltUrl_, result, 0);  // the transfer goes on alone: its bytes are not ours
    return MapResult(result);
  }
  LogTransfer(rebuiltUrl_, result, transfer->answer.Bytes().size());
  cookies_ = transfer->cookies;
  // A cut answer is no answer.
  if (transfer->answerTooLarge) return 6;
  if (!transfer->answer.Bytes().empty()) *answer = transfer->answer.Bytes();
  return MapResult(result);
}
