#pragma once

#include <string>

#include <json/json.h>

// Helpers of the cloud tests: the simulator's cloud side and the registry
// values the client keeps.
namespace cloudtest {

// The simulator's /__sim/forceupdate answer for |query| (may be empty),
// parsed; its "received" lists what the service got.
Json::Value Configure(const std::wstring& query);
// What the service received since the last reset, oldest first.
Json::Value Received();

// Binds the network library built beside the tests.
bool BindNetLibrary();

// Removes every value the cloud client writes (token, time difference,
// fail counter, fallback address).
void ClearCloudRegistry();

// The force-update address on the simulator's HTTPS and HTTP ports.
std::wstring HttpsForceUpdateUrl();
std::wstring HttpForceUpdateUrl();

}  // namespace cloudtest
