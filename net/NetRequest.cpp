#include "net/NetRequest.h"

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "net/CurlOptions.h"
#include "net/CurlTransfer.h"
#include "net/NetLibrary.h"

namespace {

using namespace curl_option;

using Transfer = CNetRequest::Transfer;
using WriteFn = size_t (*)(char*, size_t, size_t, void*);

constexpr size_t kGrowth = 10240;
constexpr char kSetCookie[] = "Set-Cookie:";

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

void SetIfSet(CCurlTransfer& curl, int option, long value) {
  if (value != -1) curl.Set(option, value);
}

void* ProcessShare() {
  static void* share = CNetLibrary::Instance().ShareInit();
  return share;
}

void SetProxy(CCurlTransfer& curl, const CNetRequest::Settings& s) {
  if (s.noProxy) {
    curl.Set(kProxy, "");
    curl.Set(kProxyType, -1L);
    curl.Set(kNetOptionProxyIsFinal, 1L);
  } else if (s.proxyPort != -1 && !s.proxyHost.empty()) {
    curl.Set(kNetOptionProxyIsFinal, 1L);
    curl.Set(kProxyType, 0L);
    curl.Set(kProxy, s.proxyHost.c_str());
    curl.Set(kProxyPort, static_cast<long>(s.proxyPort));
  }
}

void SetOptions(CCurlTransfer& curl, Transfer& t) {
  const CNetRequest::Settings& s = t.settings;
  curl.Set(kHttpGet, 1L);
  curl.Set(kUrl, t.url.c_str());
  curl.Set(kFollowLocation, 1L);
  curl.Set(kMaxRedirs, 10L);
  if (t.port != 80 && t.port != 443) curl.Set(kPort, static_cast<long>(t.port));
  curl.Set(kConnectTimeout, s.connectTimeout);
  curl.Set(kTimeout, s.totalTimeout);
  if (void* share = ProcessShare()) curl.Set(kShare, share);
  curl.Set(kDnsCacheTimeout, 300L);
  curl.Set(kWriteFunction, static_cast<WriteFn>(WriteAnswer));
  curl.Set(kWriteData, static_cast<void*>(&t));
  if (s.collectCookies) {
    curl.Set(kHeaderData, static_cast<void*>(&t));
    curl.Set(kHeaderFunction, static_cast<WriteFn>(CollectCookie));
  }
  if (s.gzip) {
    curl.Set(kAcceptEncoding, "gzip");
    curl.Set(kHttpContentDecoding, 1L);
  }
  curl.Set(kSslVerifyPeer, s.skipVerify ? 0L : 1L);
  if (!s.skipVerify) SetIfSet(curl, kSslVerifyHost, s.verifyHost);
  SetIfSet(curl, kCookieSession, s.cookiePerRun);
  SetIfSet(curl, kFreshConnect, s.freshConnect);
  SetIfSet(curl, kForbidReuse, s.forbidReuse);
  SetIfSet(curl, kNoBody, s.noBody);
  SetProxy(curl, s);
  curl.Set(kNoProgress, 1L);
  for (const std::string& header : s.headers) curl.AddHeader(header);
  if (!s.cookie.empty()) curl.Set(kCookie, s.cookie.c_str());
  if (s.keepAlive) curl.Set(kTcpKeepAlive, 1L);
  SetIfSet(curl, kIpResolve, s.ipResolve);
  for (const std::string& entry : s.resolveEntries) curl.AddResolve(entry);
}

// libcurl's result of the transfer.
int Perform(Transfer& t) {
  CCurlTransfer curl;
  SetOptions(curl, t);
  return curl.Perform();
}

// Runs the transfer on a thread of its own and waits at most |waitMs|:
// libcurl's result, or none when the wait ran out first.
std::optional<int> PerformWaiting(const std::shared_ptr<Transfer>& transfer, long waitMs) {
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
    return curl_result::kOutOfMemory;  // no thread: a resource ran out
  }
  std::unique_lock<std::mutex> lock(done->mutex);
  if (!done->signal.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return done->finished; })) {
    return std::nullopt;
  }
  return transfer->result;
}

// The port an address of |scheme| reaches when it writes none.
int DefaultPort(const std::wstring& scheme) { return EqualsIgnoringCase(scheme, L"https") ? 443 : 80; }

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
  const size_t authorityStart = schemeEnd + 3;
  const size_t restStart = std::min(url.find_first_of(L"/?#", authorityStart), url.size());
  const std::wstring authority = url.substr(authorityStart, restStart - authorityStart);
  // The port follows the host: after a user part ("user:pass@") and after
  // the brackets of an IPv6 address, whose colons are not ports.
  const size_t at = authority.rfind(L'@');
  const size_t hostStart = at == std::wstring::npos ? 0 : at + 1;
  const size_t bracket = authority.find(L']', hostStart);
  const size_t colon = authority.find(L':', bracket == std::wstring::npos ? hostStart : bracket);
  // No port, or a text that is none: the address goes on as it is, for the
  // transfer to refuse rather than to reach another port.
  uint16_t parsed = 0;
  if (colon == std::wstring::npos || !ParsePortNumber(authority.substr(colon + 1), &parsed)) return url;
  *port = parsed;
  const std::wstring head = url.substr(0, authorityStart) + authority.substr(0, colon);
  const std::wstring rest = url.substr(restStart);
  if (parsed == DefaultPort(scheme)) return head + rest;
  return head + L":" + std::to_wstring(parsed) + rest;
}

namespace {

// The address without its query (which may carry a token or a signature).
void LogTransfer(const std::wstring& url, const std::wstring& outcome) {
  runlog::Write(L"http", url.substr(0, url.find(L'?')) + L": " + outcome);
}

}  // namespace

NetResult CNetRequest::MapResult(std::optional<int> transferResult) {
  if (!transferResult) return NetResult::kWaitRanOut;
  switch (*transferResult) {
    case curl_result::kOk: return NetResult::kOk;
    case curl_result::kCouldNotResolveHost: return NetResult::kHostNotResolved;
    case curl_result::kCouldNotConnect: return NetResult::kConnectFailed;
    case curl_result::kHttpReturnedError: return NetResult::kHttpError;
    case curl_result::kOperationTimedOut: return NetResult::kTimedOut;
    default: return NetResult::kFailed;
  }
}

NetResult CNetRequest::Get(const std::wstring& url, std::string* answer) {
  if (url.empty() || busy_) return NetResult::kFailed;
  answer->clear();
  if (!IsPrintableAscii(url)) return NetResult::kFailed;
  busy_ = true;
  cookies_.clear();
  rebuiltUrl_ = RebuildUrl(url, &port_);
  auto transfer = std::make_shared<Transfer>();
  transfer->settings = settings;
  UrlToAscii(rebuiltUrl_, &transfer->url);  // printable ASCII: checked above
  transfer->port = port_;
  const std::optional<int> result = settings.waitTimeoutMs == -1
                                        ? std::optional<int>(Perform(*transfer))
                                        : PerformWaiting(transfer, settings.waitTimeoutMs);
  busy_ = false;
  if (!result) {
    // The transfer goes on alone: its bytes are not ours.
    LogTransfer(rebuiltUrl_, L"the wait of " + std::to_wstring(settings.waitTimeoutMs) +
                                 L" ms ran out");
    return MapResult(result);
  }
  LogTransfer(rebuiltUrl_, L"transfer result " + std::to_wstring(*result) + L", " +
                               std::to_wstring(transfer->answer.Bytes().size()) + L" bytes");
  cookies_ = transfer->cookies;
  // A cut answer is no answer.
  if (transfer->answerTooLarge) return NetResult::kFailed;
  if (!transfer->answer.Bytes().empty()) *answer = transfer->answer.Bytes();
  return MapResult(result);
}
