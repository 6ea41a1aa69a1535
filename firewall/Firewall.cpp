/*
 * Routes firewall exceptions to the store the running system uses. That is the rule store when the
 * reported major version is above 5, otherwise the per-profile application lists. The store is
 * created per call inside Guarded, so a thrown exception becomes false. The store-level Add
 * removes any earlier entry first, so adding the same name twice leaves one entry. Loopback builds
 * also record each front-door call through Trace.
 */
#include "firewall/Firewall.h"

#include <windows.h>

#include "Endpoints.h"
#include "common/ProcessExit.h"
#include "firewall/FirewallComStores.h"

namespace {

// Wine stores no firewall entries: loopback builds append each call on the
// system's store ("add <name>", "remove <name>") to the file that
// ORV_FIREWALL_TRACE names, so tests can see them.
void Trace(const char* action, const std::wstring& name) {
#if ORV_LOOPBACK
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"ORV_FIREWALL_TRACE", path, MAX_PATH);
  // GetEnvironmentVariableW returns the needed size when the buffer is too small, so n >= MAX_PATH
  // means an over-long path and no trace.
  if (n == 0 || n >= MAX_PATH) return;
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char utf8[512] = {};
  // At most 511 bytes are written, so the zeroed last byte keeps the text terminated.
  WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, utf8, sizeof(utf8) - 1, nullptr, nullptr);
  const std::string line = std::string(action) + " " + utf8 + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
#else
  (void)action;
  (void)name;
#endif
}

constexpr long kProfileTypes[] = {0, 1, 2};  // domain, standard, current

bool IsAllowedForAll(const AuthorizedApplication& entry) {
  // 0 and 2 are NET_FW_SCOPE_ALL and NET_FW_IP_VERSION_ANY, the values ReadEntry starts from.
  return entry.enabled && entry.scope == 0 && entry.ipVersion == 2;
}

template <typename Action>
bool Guarded(Action action) {
  try {
    return action();
  } catch (...) {
    return false;
  }
}

template <typename Action>
bool WithSystemStore(Action action) {
  return Guarded([&] {
    if (UsesFirewallRules(QueryReportedOsVersion())) {
      CFirewallPolicy2Store store;
      return action(store);
    }
    CFirewallMgrStore store;
    return action(store);
  });
}

}  // namespace

bool UsesFirewallRules(const OsVersion& version) { return version.major > 5; }

bool AddFirewallException(const std::wstring& path, const std::wstring& name) {
  Trace("add", name);
  return WithSystemStore([&](auto& store) { return AddFirewallException(store, path, name); });
}

bool RemoveFirewallException(const std::wstring& path, const std::wstring& name) {
  Trace("remove", name);
  return WithSystemStore(
      [&](auto& store) { return RemoveFirewallException(store, path, name); });
}

bool AddFirewallExceptionUntilExit(const std::wstring& path, const std::wstring& name) {
  // The removal is registered before adding, with copies of path and name, so it still runs at
  // exit after a failed add or once the caller's strings are gone.
  SetBeforeExit([path, name] { RemoveFirewallException(path, name); });
  return AddFirewallException(path, name);
}

bool AddFirewallException(IFirewallRuleStore& store, const std::wstring& path,
                          const std::wstring& name) {
  return Guarded([&] {
    // A failed removal is ignored; only the add decides the result.
    RemoveFirewallException(store, path, name);
    FirewallRule rule;
    rule.name = name;
    rule.applicationName = path;
    // Only S_OK counts, so S_FALSE or any other success code answers false.
    return store.Add(rule) == S_OK;
  });
}

bool RemoveFirewallException(IFirewallRuleStore& store, const std::wstring&,
                             const std::wstring& name) {
  return Guarded([&] { return SUCCEEDED(store.Remove(name)); });
}

bool AddFirewallException(IFirewallProfileStore& store, const std::wstring& path,
                          const std::wstring& name) {
  return Guarded([&] {
    RemoveFirewallException(store, path, name);
    AuthorizedApplication existing;
    // An entry still found for the path in the current profile after the removal is accepted when
    // it is enabled for all scopes and IP versions.
    if (SUCCEEDED(store.Find(path, &existing)) && IsAllowedForAll(existing)) return true;
    AuthorizedApplication application;
    application.name = name;
    application.imageFileName = path;
    return SUCCEEDED(store.Add(application));
  });
}

bool RemoveFirewallException(IFirewallProfileStore& store, const std::wstring& path,
                             const std::wstring&) {
  return Guarded([&] {
    HRESULT last = E_FAIL;
    // Removes the path from all three profile types, but only the last one, the current profile,
    // decides the result. The name is unused here.
    for (long type : kProfileTypes) last = store.Remove(type, path);
    return SUCCEEDED(last);
  });
}
