#pragma once

#include <string>

#include "firewall/FirewallStores.h"
#include "common/OsVersion.h"

// Lets the program at |path| through the firewall under |name|, removing an
// earlier entry first; true when added (or, before Vista, already allowed).
// Errors never escape: they answer false.
bool AddFirewallException(const std::wstring& path, const std::wstring& name);
// Removes that entry again; true when the removal succeeded.
bool RemoveFirewallException(const std::wstring& path, const std::wstring& name);

// AddFirewallException, with the removal registered as the work before the
// process ends (SetBeforeExit): every way out, ExitInstaller's included,
// takes the entry away again.
bool AddFirewallExceptionUntilExit(const std::wstring& path, const std::wstring& name);

// Vista and later (major version above 5) use the rule store.
bool UsesFirewallRules(const OsVersion& version);

// The same on a given store.
bool AddFirewallException(IFirewallRuleStore& store, const std::wstring& path,
                          const std::wstring& name);
bool RemoveFirewallException(IFirewallRuleStore& store, const std::wstring& path,
                             const std::wstring& name);
bool AddFirewallException(IFirewallProfileStore& store, const std::wstring& path,
                          const std::wstring& name);
bool RemoveFirewallException(IFirewallProfileStore& store, const std::wstring& path,
                             const std::wstring& name);
