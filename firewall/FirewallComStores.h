#pragma once

#include "firewall/FirewallStores.h"

// The rule store of Vista and later: HNetCfg.FwPolicy2 and HNetCfg.FwRule.
// Every call initialises COM for its own duration, so it also works after
// the start-up thread has left COM.
class CFirewallPolicy2Store : public IFirewallRuleStore {
 public:
  HRESULT Add(const FirewallRule& rule) override;
  HRESULT Remove(const std::wstring& name) override;
};

// The per-profile lists of older systems: HNetCfg.FwMgr and
// HNetCfg.FwAuthorizedApplication.
class CFirewallMgrStore : public IFirewallProfileStore {
 public:
  HRESULT Find(const std::wstring& path, AuthorizedApplication* found) override;
  HRESULT Add(const AuthorizedApplication& application) override;
  HRESULT Remove(long profileType, const std::wstring& path) override;
};

// Creates the COM object registered as |progId|.
HRESULT CreateByProgId(const wchar_t* progId, REFIID iid, void** object);
