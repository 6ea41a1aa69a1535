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
