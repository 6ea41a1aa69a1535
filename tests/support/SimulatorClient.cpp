/*
 * Drives the endpoint simulator over WinINet. Get is the path for every control call but Post: it
 * opens a fresh direct session each time, and Route, Reset, StatTargets and Requests only build a
 * /__sim/ query and read its status code or body. Requests parses the body as a JSON array of
 * records, while StatTargets picks targets out of the raw text. Post makes its own connection from
 * the HTTP endpoint's host:port because it must send a body.
 */
#include "tests/support/SimulatorClient.h"

#include <windows.h>
#include <wininet.h>

#include <json/json.h>

#include <regex>
#include <string>

#include "Endpoints.h"
#include "common/InternetHandle.h"

namespace simulator {
std::wstring HttpBase() { return std::wstring(L"http://") + endpoints::kConsumerHost; }
std::wstring HttpsBase() { return std::wstring(L"https://") + endpoints::kDownloadHost; }

std::string Get(const std::wstring& pathAndQuery, unsigned* status) {
  // Direct, so any proxy set up on the machine plays no part in control calls.
  CInternetHandle session(InternetOpenW(L"SimulatorClient", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session.Get()) return std::string();
  // Ten seconds for both connecting and receiving, so a simulator that is down fails the call
  // instead of hanging the test.
  DWORD timeout = 10000;
  InternetSetOptionW(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
  InternetSetOptionW(session.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
  const std::wstring url = HttpBase() + pathAndQuery;
  // RELOAD and NO_CACHE_WRITE make every call reach the simulator instead of a cached answer,
  // since the same URL, such as /__sim/reset, is asked for again and again.
  CInternetHandle request(InternetOpenUrlW(session.Get(), url.c_str(), nullptr, 0,
                                          INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
  if (!request.Get()) return std::string();
  if (status) {
    DWORD code = 0, size = sizeof(code);
    // When the query fails, code stays 0, so callers that compare with 200 see a failure.
    HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr);
    *status = code;
  }
  // Read in 4 KiB pieces until InternetReadFile fails or returns zero bytes.
  std::string body;
  char buffer[4096];
  DWORD read = 0;
  while (InternetReadFile(request.Get(), buffer, sizeof(buffer), &read) && read > 0) body.append(buffer, read);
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
  // Relies on the exact spacing of the body text, as in "target": "x"; the JSON is not parsed
  // here.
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

namespace simulator {
namespace {

// Missing or non-string fields become empty, so a record with absent fields still yields a
// Request.
std::string Text(const Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

}  // namespace

std::vector<Request> Requests(const std::wstring& kinds) {
  Json::Value records;
  Json::Reader reader;
  std::vector<Request> requests;
  // A simulator that cannot be reached, a body that does not parse or a result that is not an
  // array all give an empty list.
  if (!reader.parse(Get(L"/__sim/requests?limit=10000&kind=" + kinds), records) || !records.isArray()) {
    return requests;
  }
  for (const Json::Value& record : records) {
    Request request;
    request.kind = Text(record["kind"]);
    request.method = Text(record["method"]);
    request.target = Text(record["target"]);
    request.path = Text(record["path"]);
    request.scheme = Text(record["scheme"]);
    request.client = Text(record["client"]);
    request.via = Text(record["via"]);
    request.agent = Text(record["headers"]["User-Agent"]);
    // A missing or non-integer status is 0.
    request.status = record["status"].isInt() ? record["status"].asInt() : 0;
    requests.push_back(request);
  }
  return requests;
}

}  // namespace simulator

namespace simulator {

bool Post(const std::wstring& path, const std::string& body) {
  CInternetHandle session(InternetOpenW(L"SimulatorClient", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session.Get()) return false;
  // The HTTP port's "host:port".
  const std::wstring authority = endpoints::kConsumerHost;
  // Host and port are split at the first colon; an authority without one ends the call with false.
  const size_t colon = authority.find(L':');
  if (colon == std::wstring::npos) return false;
  const INTERNET_PORT port = static_cast<INTERNET_PORT>(std::stoi(authority.substr(colon + 1)));
  CInternetHandle connection(InternetConnectW(session.Get(), authority.substr(0, colon).c_str(), port,
                                              nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection.Get()) return false;
  CInternetHandle request(HttpOpenRequestW(connection.Get(), L"POST", path.c_str(), nullptr, nullptr,
                                           nullptr, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
  if (!request.Get()) return false;
  const wchar_t kFormType[] = L"Content-Type: application/x-www-form-urlencoded\r\n";
  // A header length of -1 tells WinINet that the header string ends with a null.
  if (!HttpSendRequestW(request.Get(), kFormType, static_cast<DWORD>(-1), const_cast<char*>(body.data()),
                        static_cast<DWORD>(body.size()))) {
    return false;
  }
  DWORD code = 0, size = sizeof(code);
  HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr);
  return code == 200;
}

}  // namespace simulator
