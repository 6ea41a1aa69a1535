#pragma once

// libcurl's option numbers, as the network library takes them.
namespace curl_option {
enum : int {
  kPort = 3,
  kTimeout = 13,
  kLowSpeedLimit = 19,
  kLowSpeedTime = 20,
  kNoProgress = 43,
  kNoBody = 44,
  kFollowLocation = 52,
  kBufferSize = 98,
  kProxyPort = 59,
  kSslVerifyPeer = 64,
  kMaxRedirs = 68,
  kFreshConnect = 74,
  kForbidReuse = 75,
  kConnectTimeout = 78,
  kHttpGet = 80,
  kSslVerifyHost = 81,
  kDnsCacheTimeout = 92,
  kCookieSession = 96,
  kProxyType = 101,
  kIpResolve = 113,
  kTimeoutMs = 155,
  kConnectTimeoutMs = 156,
  kHttpContentDecoding = 158,
  kTcpKeepAlive = 213,
  kWriteData = 10001,
  kUrl = 10002,
  kProxy = 10004,
  kCookie = 10022,
  kHttpHeader = 10023,
  kHeaderData = 10029,
  kProgressData = 10057,
  kShare = 10100,
  kAcceptEncoding = 10102,
  kNoProxyList = 10177,
  kWriteFunction = 20011,
  kProgressFunction = 20056,
  kHeaderFunction = 20079,
  kResolve = 10203,
};
}  // namespace curl_option

// libcurl's information numbers.
namespace curl_info {
enum : int {
  kContentLengthDownload = 0x600000 + 15,  // CURLINFO_CONTENT_LENGTH_DOWNLOAD_T
};
}  // namespace curl_info

// libcurl's result codes the installer tells apart.
namespace curl_result {
enum : int {
  kOk = 0,
  kFailedInit = 2,
  kCouldNotResolveHost = 6,
  kCouldNotConnect = 7,
  kHttpReturnedError = 22,
  kOutOfMemory = 27,
  kOperationTimedOut = 28,
};
}  // namespace curl_result
