#pragma once

#include <string>
#include <vector>

// Talks to the endpoint simulator's control API on the loopback HTTP port.
namespace simulator {

// GET of |pathAndQuery| on the simulator's HTTP port; the body, or empty.
std::string Get(const std::wstring& pathAndQuery, unsigned* status = nullptr);

// Scripts a route with a single GET ("/__sim/route?" + |query|).
bool Route(const std::wstring& query);

// Back to the default routes, records cleared.
bool Reset();

// Targets of the statistics requests recorded so far, in arrival order.
std::vector<std::string> StatTargets();

// The base addresses of the simulator's ports.
std::wstring HttpBase();
std::wstring HttpsBase();

}  // namespace simulator

namespace simulator {

// One request the simulator recorded (/__sim/requests).
struct Request {
  std::string kind;    // "stats", "file", "cloud" or "proxy"
  std::string method;
  std::string target;  // as the client sent it
  std::string path;    // without the query (empty for proxy records)
  std::string scheme;  // "http" or "https" (empty for proxy records)
  std::string client;  // "127.0.0.1:PORT" the request came from
  std::string via;     // proxy records: "127.0.0.1:PORT" the proxy carried it from
  std::string agent;   // the User-Agent header (empty without one)
  int status = 0;      // 0 while or when none was sent
};

// The recorded requests of |kinds| ("all", or kinds joined by ","), oldest
// first.
std::vector<Request> Requests(const std::wstring& kinds = L"all");

}  // namespace simulator

namespace simulator {

// POST of the form |body| to |path| on the simulator's HTTP port (for
// control calls too large for a query); whether it answered 200.
bool Post(const std::wstring& path, const std::string& body);

}  // namespace simulator
