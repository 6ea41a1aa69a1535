#include "net/DirectConnection.h"

#include <windows.h>
#include <wininet.h>

#include <atomic>

#include "Endpoints.h"
#include "common/ProductFacts.h"
#include "net/ProxySettings.h"

namespace {

enum Answer : int { kUnknown = 0, kDirect = 1, kNoDirect = 2 };
std::atomic<int> gAnswer{kUnknown};

// The page whose connection check tells whether the machine reaches the
// internet directly. Loopback builds take another loopback page from
// ORV_HOME_URL, so a test can make a machine without direct access (a
// closed port); nothing but "http://127.0.0.1:" pages is taken.
std::wstring ProbeAddress() {
#if ORV_LOOPBACK
  constexpr wchar_t kLoopbackPage[] = L"http://127.0.0.1:";
  constexpr DWORD kLimit = 256;
  wchar_t text[kLimit];
  const DWORD length = GetEnvironmentVariableW(L"ORV_HOME_URL", text, kLimit);
  if (length == 0 || length >= kLimit) return endpoints::kHomeUrl;
  const std::wstring page(text, length);
  if (page.rfind(kLoopbackPage, 0) == 0) return page;
#endif
  return endpoints::kHomeUrl;
}

}  // namespace

bool IsDirectConnectionOk() {
  int answer = gAnswer.load();
  if (answer == kUnknown) {
    answer = InternetCheckConnectionW(ProbeAddress().c_str(), FLAG_ICC_FORCE_CONNECTION, 0)
                 ? kDirect
                 : kNoDirect;
    gAnswer.store(answer);
  }
  return answer == kDirect;
}

void SetDirectConnectionForTesting(const bool* answer) {
  gAnswer.store(answer ? (*answer ? kDirect : kNoDirect) : kUnknown);
}

std::wstring WinInetProxyList(const std::wstring& host, unsigned port) {
  const std::wstring hostPort = host + L":" + std::to_wstring(port);
  return L"http=http://" + hostPort + L" https=https://" + hostPort;
}

bool ShouldUseConfiguredProxy() {
  const IProductFacts& facts = ProductFacts();
  if (!IsDottedIPv4(facts.ProxyHost()) || facts.ProxyPort() == 0) return false;
  return !IsDirectConnectionOk();
}

HINTERNET OpenWinInetSession(const wchar_t* agent) {
  const IProductFacts& facts = ProductFacts();
  const std::wstring host = facts.ProxyHost();
  // The connection check costs a request: it is asked only with a proxy.
  if (host.empty() || facts.ProxyPort() == 0 || IsDirectConnectionOk()) {
    return InternetOpenW(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  }
  const std::wstring list = WinInetProxyList(host, facts.ProxyPort());
  return InternetOpenW(agent, INTERNET_OPEN_TYPE_PROXY, list.c_str(), nullptr, 0);
}
