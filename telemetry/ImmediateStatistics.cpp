/*
 * Sends one-shot statistics reports as HTTP GETs, each on a detached thread of its own.
 * SendInstStat and SendInstStatEx build a URL from the host, machine identifier, default channel,
 * own version and reported product id. Fetch then checks the opt-out value, counts the report in
 * gInFlight and starts FetchThread. FetchThread downloads through the URL cache only when a
 * network looks available. WaitForImmediateReports polls the counter until it reaches zero or its
 * time limit ends.
 */
#include "telemetry/ImmediateStatistics.h"

#include <windows.h>
#include <iphlpapi.h>
#include <process.h>
#include <urlmon.h>
#include <wininet.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Endpoints.h"
#include "common/FileSystem.h"
#include "common/ClientRegistration.h"
#include "common/Registry.h"
#include "common/ProductFacts.h"
#include "resources/StringTable.h"
#include "telemetry/OwnVersion.h"
#include "telemetry/StatisticsRequests.h"
#include "telemetry/StatisticsMachineId.h"

namespace {

// Immediate reports still on their way; the process waits a little for
// them before it ends.
std::atomic<int> gInFlight{0};

std::wstring StatHost() {
  std::wstring host = endpoints::kStatHost;
  // The port is appended only when it is not 80, so port 8080 gives "host:8080".
  if (endpoints::kStatPort != 80) host += L":" + std::to_wstring(endpoints::kStatPort);
  return host;
}

unsigned __stdcall FetchThread(void* arg) {
  // Takes ownership of the heap copy made by Fetch, so the copy is freed on every path.
  std::unique_ptr<std::wstring> url(static_cast<std::wstring*>(arg));
  if (IsNetworkConnected()) {
    wchar_t file[MAX_PATH] = {};
    if (SUCCEEDED(URLDownloadToCacheFileW(nullptr, url->c_str(), file, MAX_PATH, 0, nullptr))) {
      // Only the request matters, so the cached download is deleted at once.
      DeleteFileW(file);
    }
  }
  // Decremented whether or not the download worked, so a waiter is never held by a finished
  // thread.
  --gInFlight;
  return 0;
}

void Fetch(const std::wstring& url) {
  if (!ImmediateReportsEnabled()) return;
  // The URL is cut to 2047 characters and copied to the heap because the caller's string may be
  // gone before the thread runs.
  auto* copy = new std::wstring(url.substr(0, 2047));
  // The report is counted before the thread starts, so a wait that begins right after cannot miss
  // it. The count is undone if the thread cannot be created.
  ++gInFlight;
  const uintptr_t thread = _beginthreadex(nullptr, 0, FetchThread, copy, 0, nullptr);
  if (thread == 0) {
    --gInFlight;
    delete copy;
    return;
  }
  // The handle is closed at once because the thread is only counted, never joined.
  CloseHandle(reinterpret_cast<HANDLE>(thread));
}

}  // namespace

void WaitForImmediateReports(unsigned limitMs) {
  // The unsigned difference of tick counts stays right across the 32-bit wraparound. The loop
  // polls every 20 ms.
  const DWORD start = GetTickCount();
  while (gInFlight.load() > 0 && GetTickCount() - start < limitMs) Sleep(20);
}

bool ImmediateReportsEnabled() {
  DWORD value = 0;
  CRegKey key;
  // A missing key counts as enabled, and so does a value that cannot be read. Only a value of 0
  // disables reports.
  if (!key.Open(HKEY_CURRENT_USER, L"Software\\OrvSafe")) return true;
  DWORD size = sizeof(value), type = 0;
  if (RegQueryValueExW(key.Get(), L"EnableUE", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) != ERROR_SUCCESS) {
    return true;
  }
  return value != 0;
}

bool IsNetworkConnected() {
  DWORD flags = 0;
  // Any of the three low connection flags counts as connected. Otherwise the adapters are checked
  // for a gateway.
  if (InternetGetConnectedState(&flags, 0) && (flags & 7) != 0) return true;
  // This is a first guess at the size. On ERROR_BUFFER_OVERFLOW the call reports the size it
  // needs, and it is retried once.
  ULONG size = 648;
  std::vector<BYTE> buffer(size);
  DWORD result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  if (result == ERROR_BUFFER_OVERFLOW) {
    buffer.resize(size);
    result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  }
  if (result != ERROR_SUCCESS) return false;
  for (auto* a = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); a; a = a->Next) {
    // An adapter whose first gateway text is non-empty counts as connected.
    if (a->GatewayList.IpAddress.String[0] != '\0') return true;
  }
  return false;
}

int ConsumerClientInstalled() {
  std::wstring folder;
  // An unreadable or empty folder gives 0 without checking for the file.
  if (!ReadClientFolder(128, &folder) || folder.empty()) {
    return 0;
  }
  return FileExists(folder + L"\\Orvsafe.exe") ? 1 : 0;
}

void SendInstStat(int soft, int status) {
  Fetch(ImmediateRequestUrl(StatHost(), soft, status, StatisticsMachineId(),
                            LoadResourceString(kStrDefaultChannel), GetOwnFileVersion(),
                            ProductFacts().ReportedPid()));
}

void SendInstStatEx(int status, const std::wstring& extra) {
  Fetch(ImmediateRequestExUrl(StatHost(), status, StatisticsMachineId(),
                              LoadResourceString(kStrDefaultChannel), ConsumerClientInstalled(),
                              extra, GetOwnFileVersion(), ProductFacts().ReportedPid()));
}
