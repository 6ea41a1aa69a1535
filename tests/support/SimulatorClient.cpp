#include "tests/support/SimulatorClient.h"

#include <windows.h>
#include <wininet.h>

#include <regex>

#include "Endpoints.h"

namespace simulator {
namespace {

struct InternetHandle {
  explicit InternetHandle(HINTERNET h) : handle(h) {}
  ~InternetHandle() {
    if (handle) InternetCloseHandle(handle);
  }
  HINTERNET handle;
};

}  // namespace

std::wstring HttpBase() { return std::wstring(L"http://") + endpoints::kConsumerHost; }
std::wstring HttpsBase() { return std::wstring(L"https://") + endpoints::kDownloadHost; }

std::string Get(const std::wstring& pathAndQuery, unsigned* status) {
  InternetHandle session(InternetOpenW(L"SimulatorClient", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session.handle) return std::string();
  DWORD timeout = 10000;
  InternetSetOptionW(session.handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
  InternetSetOptionW(session.handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
  const std::wstring url = HttpBase() + pathAndQuery;
  InternetHandle request(InternetOpenUrlW(session.handle, url.c_str(), nullptr, 0,
                                          INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
  if (!request.handle) return std::string();
  if (status) {
    DWORD code = 0, size = sizeof(code);
    HttpQueryInfoW(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr);
    *status = code;
  }
  std::string body;
  char buffer[4096];
  DWORD read = 0;
  while (InternetReadFile(request.handle, buffer, sizeof(buffer), &read) && read > 0) body.append(buffer, read);
  return body;
}

bool Route(const std::wstring& query) {
  unsigned status = 0;
  Get(L"/__sim/route?" + query, &status);
  return status == 200;
}

std::vector<std::string> StatTargets() {
  const std::string body = Get(L"/__sim/requests?kind=stats");
  std::vector<std::string> targets;
  const std::regex target("\"target\": \"([^\"]*)\"");
  for (std::sregex_iterator it(body.begin(), body.end(), target), end; it != end; ++it) {
    targets.push_back((*it)[1].str());
  }
  return targets;
}

bool Reset() {
  unsigned status = 0;
  Get(L"/__sim/reset", &status);
  return status == 200;
}

}  // namespace simulator
