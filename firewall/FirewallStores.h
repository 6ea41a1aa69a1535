#pragma once

#include <windows.h>

#include <string>

// The firewall as the exception logic sees it: the rule store of Vista and
// later and the per-profile application lists of older systems. The real
// stores talk to the firewall's COM objects; tests use fakes.

// An allow rule for one program: inbound, all profiles, any protocol.
struct FirewallRule {
  std::wstring name;
  std::wstring applicationName;
  long action = 1;      // allow
  bool enabled = true;
  long protocol = 256;  // any
};

class IFirewallRuleStore {
 public:
  virtual ~IFirewallRuleStore() = default;
  // Creates a rule object with |rule|'s fields and adds it to the rules.
  virtual HRESULT Add(const FirewallRule& rule) = 0;
  // Removes the rule named |name|.
  virtual HRESULT Remove(const std::wstring& name) = 0;
};

// An entry of a profile's authorised-application list.
struct AuthorizedApplication {
  std::wstring name;
  std::wstring imageFileName;
  long scope = 0;      // all
  long ipVersion = 2;  // any
  bool enabled = true;
};

class IFirewallProfileStore {
 public:
  virtual ~IFirewallProfileStore() = default;
  // Looks |path| up in the current profile's list.
  virtual HRESULT Find(const std::wstring& path, AuthorizedApplication* found) = 0;
  // Adds |application| to the current profile's list.
  virtual HRESULT Add(const AuthorizedApplication& application) = 0;
  // Removes |path| from the list of profile |profileType| (0 domain,
  // 1 standard, 2 current).
  virtual HRESULT Remove(long profileType, const std::wstring& path) = 0;
};
