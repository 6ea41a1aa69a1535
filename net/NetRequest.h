#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The result of a request. The numbers are the cloud client's failure codes
// (CTeamHttp keeps the last one).
enum class NetResult : int {
  kOk = 0,
  kTimedOut = 1,
  kHostNotResolved = 2,
  kConnectFailed = 3,
  kHttpError = 4,
  // Any other failure: also an empty URL, an address with a character
  // outside printable ASCII, an answer past kAnswerLimit or a busy request.
  kFailed = 6,
  kWaitRanOut = 8,  // waiting for a threaded transfer ran out
};

// One HTTP GET through the network library, with the installer's options.
class CNetRequest {
 public:
  static constexpr size_t kAnswerLimit = 10 * 1024 * 1024;

  // Settings of the next transfer; -1 means "not set".
  struct Settings {
    std::vector<std::string> headers;  // complete header lines
    std::string cookie;
    std::string proxyHost;
    int proxyPort = -1;
    bool noProxy = false;
    long connectTimeout = 10;  // seconds
    long totalTimeout = 30;    // seconds
    long waitTimeoutMs = -1;   // -1: perform on the calling thread
    bool skipVerify = false;
    long verifyHost = -1, cookiePerRun = -1, freshConnect = -1, forbidReuse = -1, noBody = -1;
    bool gzip = false;
    bool collectCookies = false;
    bool keepAlive = false;
    long ipResolve = -1;
    // Resolver overrides "host:port:address" handed to the library as they
    // are (libcurl's CURLOPT_RESOLVE).
    std::vector<std::string> resolveEntries;
  };

  // The answer bytes: the buffer starts at 10240 bytes and grows to what it
  // holds plus the new bytes plus 10240; a write that would take it past
  // 10 MiB is dropped (false), and the transfer fails.
  class CAnswerBuffer {
   public:
    bool Append(const char* data, size_t size);
    const std::string& Bytes() const { return bytes_; }

   private:
    std::string bytes_;
    size_t capacity_ = 0;
  };

  // The state of one transfer, shared with a transfer thread that may
  // outlive a wait that ran out.
  struct Transfer {
    Settings settings;
    std::string url;  // rebuilt, in the ANSI code page
    int port = 80;
    CAnswerBuffer answer;
    bool answerTooLarge = false;
    std::vector<std::string> cookies;
    int result = 0;
  };

  CNetRequest() = default;
  CNetRequest(const CNetRequest&) = delete;
  CNetRequest& operator=(const CNetRequest&) = delete;

  NetResult Get(const std::wstring& url, std::string* answer);

  Settings settings;
  const std::vector<std::string>& Cookies() const { return cookies_; }
  int Port() const { return port_; }
  const std::wstring& RebuiltUrl() const { return rebuiltUrl_; }

  // The URL as it is handed on: the scheme's own port (80 for http, 443 for
  // https) is left out, any other port written after the host. |port|
  // receives the port (80 when none is written). An address whose port is
  // no number from 1 to 65535 is handed on unchanged.
  static std::wstring RebuildUrl(const std::wstring& url, int* port);
  // Maps libcurl's result to the request's; none: the wait ran out.
  static NetResult MapResult(std::optional<int> transferResult);

 private:
  bool busy_ = false;
  int port_ = 80;
  std::wstring rebuiltUrl_;
  std::vector<std::string> cookies_;
};
