/*
 * Checks whether an HTTP or HTTPS address answers. ProbeUrl splits the URL with InternetCrackUrlW,
 * opens a WinINet session, a connection to the URL's host and port, and a HEAD request on its
 * path. It puts the five-second time-outs on both the session and the request before sending.
 * SendHead judges the answer by its status code, and ProbeUrl then turns down an answer that
 * declares an empty body.
 */
#include "net/ReachabilityProbe.h"

#include <windows.h>
#include <wininet.h>

#include "common/InternetHandle.h"

#include "net/DirectConnection.h"

namespace {

constexpr DWORD kRelaxedCertificateChecks = 0x3180;
// The probe's own time-outs, in milliseconds: the UI waits for the answer
// before it opens the page, and other WinINet users keep theirs.
constexpr DWORD kProbeTimeoutMs = 5000;

// Buffers that InternetCrackUrlW fills in place. Split passes their sizes as the component
// lengths, so a host, user, password or path longer than its buffer makes the crack, and the
// probe, fail.
struct UrlParts {
  wchar_t host[256] = {};
  wchar_t user[128] = {};
  wchar_t password[128] = {};
  wchar_t path[2084] = {};
  INTERNET_PORT port = 0;
  INTERNET_SCHEME scheme = INTERNET_SCHEME_UNKNOWN;
};

bool Split(const std::wstring& url, UrlParts* parts) {
  URL_COMPONENTSW c = {};
  c.dwStructSize = sizeof(c);
  c.lpszHostName = parts->host;
  c.dwHostNameLength = 256;
  c.lpszUserName = parts->user;
  c.dwUserNameLength = 128;
  c.lpszPassword = parts->password;
  c.dwPasswordLength = 128;
  c.lpszUrlPath = parts->path;
  c.dwUrlPathLength = 2084;
  if (!InternetCrackUrlW(url.c_str(), 0, 0, &c)) return false;
  parts->port = c.nPort;
  parts->scheme = c.nScheme;
  // A URL that cracks but has another scheme, such as FTP, is refused. A URL without an explicit
  // port gets its scheme's default port from WinINet.
  return c.nScheme == INTERNET_SCHEME_HTTP || c.nScheme == INTERNET_SCHEME_HTTPS;
}

// Set on the session and again on the request: WinINet implementations
// differ in what a request takes over from its session.
void SetTimeouts(HINTERNET handle) {
  DWORD value = kProbeTimeoutMs;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_SEND_TIMEOUT,
                       INTERNET_OPTION_DATA_RECEIVE_TIMEOUT}) {
    InternetSetOptionW(handle, option, &value, sizeof(value));
  }
}

// HTTP_QUERY_FLAG_NUMBER asks for the header as a DWORD, not text. When the header is missing, *ok
// is false and 0 is returned, so callers must check *ok before trusting the 0.
DWORD QueryNumber(HINTERNET request, DWORD what, bool* ok) {
  DWORD value = 0, size = sizeof(value);
  *ok = HttpQueryInfoW(request, what | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr) != 0;
  return value;
}

// Sends once; after a certificate error once more with the checks relaxed,
// which then passes without a status check.
bool SendHead(HINTERNET request) {
  if (HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
    bool ok = false;
    const DWORD status = QueryNumber(request, HTTP_QUERY_STATUS_CODE, &ok);
    return ok && (status == 200 || status == 206);
  }
  // Any other send error, such as a time-out or a name that does not resolve, ends the probe with
  // false and no retry.
  const DWORD error = GetLastError();
  if (error != ERROR_INTERNET_INVALID_CA && error != ERROR_INTERNET_SEC_CERT_REV_FAILED) return false;
  DWORD flags = 0, size = sizeof(flags);
  InternetQueryOptionW(request, INTERNET_OPTION_SECURITY_FLAGS, &flags, &size);
  flags |= kRelaxedCertificateChecks;
  InternetSetOptionW(request, INTERNET_OPTION_SECURITY_FLAGS, &flags, sizeof(flags));
  return HttpSendRequestW(request, nullptr, 0, nullptr, 0) != 0;
}

}  // namespace

bool ProbeUrl(const std::wstring& url) {
  UrlParts parts;
  if (!Split(url, &parts)) return false;
  CInternetHandle session(OpenWinInetSession(L"Beacon"));
  if (!session.Get()) return false;
  // The session's time-outs are set before InternetConnectW so the connection is opened under
  // them.
  SetTimeouts(session.Get());
  CInternetHandle connection(InternetConnectW(session.Get(), parts.host, parts.port, parts.user,
                                              parts.password, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection.Get()) return false;
  // INTERNET_FLAG_RELOAD goes to the server rather than the cache, so a cached answer cannot make
  // an unreachable address look reachable.
  DWORD flags = INTERNET_FLAG_RELOAD;
  if (parts.scheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  CInternetHandle request(HttpOpenRequestW(connection.Get(), L"HEAD", parts.path[0] ? parts.path : L"/",
                                           L"HTTP/1.1", L"", nullptr, flags, 0));
  if (!request.Get()) return false;
  SetTimeouts(request.Get());
  if (!SendHead(request.Get())) return false;
  // A missing Content-Length counts as reachable. Only an explicit "Content-Length: 0" gives known
  // = true and length = 0, and so false.
  bool known = false;
  const DWORD length = QueryNumber(request.Get(), HTTP_QUERY_CONTENT_LENGTH, &known);
  return !known || length != 0;
}
