/*
 * Connects the cloud tests to the simulator's /__sim/forceupdate control endpoint and to the
 * client's registry values. Configure sends a query there and parses the reply, and Received reads
 * that reply's "received" list by sending an empty query. ClearCloudRegistry deletes the client's
 * values so each test starts alike.
 */
#include "tests/net/CloudTestSupport.h"

#include <windows.h>

#include "Endpoints.h"
#include "net/CloudApiAnswer.h"
#include "net/CloudApiRegistry.h"
#include "net/NetLibrary.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"

namespace cloudtest {
namespace {

// Opens the 32-bit registry view with set-value rights only; a missing key returns quietly, and a
// missing value is ignored.
void DeleteValue(const wchar_t* path, const std::wstring& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name.c_str());
  RegCloseKey(key);
}

}  // namespace

Json::Value Configure(const std::wstring& query) {
  Json::Value value;
  ParseJson(simulator::Get(L"/__sim/forceupdate?" + query), &value);
  return value;
}

Json::Value Received() { return Configure(L"")["received"]; }

bool BindNetLibrary() {
  return CNetLibrary::Instance().Bind(testfiles::Beside(L"..\\..\\components\\netbase\\OrvNetBase.dll"));
}

void ClearCloudRegistry() {
  const std::wstring host = endpoints::kCloudApiHost;
  DeleteValue(cloud_registry::kPcInfoKey, L"mtoken");
  DeleteValue(cloud_registry::kSecurityKey, L"difflocaltime");
  // The fail counter is named after the host, as host + "_fail_times".
  DeleteValue(cloud_registry::kOnceKey, host + L"_fail_times");
  DeleteValue(cloud_registry::kBackUpIpKey, host);
}

std::wstring HttpsForceUpdateUrl() {
  return std::wstring(L"https://") + endpoints::kCloudApiHost + L"/api/custom/forceupdate";
}

std::wstring HttpForceUpdateUrl() { return simulator::HttpBase() + L"/api/custom/forceupdate"; }

}  // namespace cloudtest
