/*
 * Adds and removes a program's firewall exception through one of two store kinds: rule stores,
 * keyed by rule name, and profile stores, keyed by program path. The two-argument public calls
 * pick the store from the reported OS version. Every store call runs inside Guarded, so a thrown
 * exception comes back as false instead of escaping.
 */
#include "net/Firewall.h"

#include "net/FirewallComStores.h"

namespace {

constexpr long kProfileTypes[] = {0, 1, 2};  // domain, standard, current

bool IsAllowedForAll(const AuthorizedApplication& entry) {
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

// A major version above 5 picks the rule store: 6.1 gives true and 5.1 gives false.
bool UsesFirewallRules(const OsVersion& version) { return version.major > 5; }

bool AddFirewallException(const std::wstring& path, const std::wstring& name) {
  return WithSystemStore([&](auto& store) { return AddFirewallException(store, path, name); });
}

bool RemoveFirewallException(const std::wstring& path, const std::wstring& name) {
  return WithSystemStore(
      [&](auto& store) { return RemoveFirewallException(store, path, name); });
}

bool AddFirewallException(IFirewallRuleStore& store, const std::wstring& path,
                          const std::wstring& name) {
  return Guarded([&] {
    // Removing first means a repeated add replaces the rule of that name instead of adding a
    // second one.
    RemoveFirewallException(store, path, name);
    FirewallRule rule;
    rule.name = name;
    rule.applicationName = path;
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
    // Only the last profile type's result decides the answer: a failure on types 0 or 1 still
    // returns true if type 2 succeeds.
    for (long type : kProfileTypes) last = store.Remove(type, path);
    return SUCCEEDED(last);
  });
}
