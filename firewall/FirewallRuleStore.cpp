/*
 * Implements the rule store on the Vista-and-later firewall policy object, plus CreateByProgId,
 * which both stores use to make their COM objects. Add opens the rules collection, creates a rule
 * object, fills it with FillRule and adds it. Remove deletes a rule by its name. Each call holds
 * its own COM scope.
 */
#include <windows.h>
#include <netfw.h>

#include "common/ComPtr.h"
#include "firewall/FirewallComStores.h"

namespace {

HRESULT OpenRules(CComPtr<INetFwRules>* rules) {
  CComPtr<INetFwPolicy2> policy;
  HRESULT hr = CreateByProgId(L"HNetCfg.FwPolicy2", __uuidof(INetFwPolicy2),
                              reinterpret_cast<void**>(policy.Receive()));
  if (FAILED(hr)) return hr;
  hr = policy->get_Rules(rules->Receive());
  // A null collection returned with success becomes E_POINTER.
  if (SUCCEEDED(hr) && !*rules) return E_POINTER;
  return hr;
}

// Sets the fields in a fixed order and stops at the first refusal: a rule
// without its application would let every program through.
HRESULT FillRule(INetFwRule* object, const FirewallRule& rule) {
  CBstr name(rule.name), application(rule.applicationName);
  HRESULT hr = object->put_Name(name.Get());
  if (SUCCEEDED(hr)) hr = object->put_ApplicationName(application.Get());
  if (SUCCEEDED(hr)) hr = object->put_Action(static_cast<NET_FW_ACTION>(rule.action));
  if (SUCCEEDED(hr)) hr = object->put_Enabled(rule.enabled ? VARIANT_TRUE : VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = object->put_Protocol(rule.protocol);
  return hr;
}

}  // namespace

HRESULT CreateByProgId(const wchar_t* progId, REFIID iid, void** object) {
  CLSID clsid;
  const HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) return hr;
  // Only in-process servers are accepted, and a ProgID with no registered CLSID fails before any
  // object is made.
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

HRESULT CFirewallPolicy2Store::Add(const FirewallRule& rule) {
  CComScope com;
  CComPtr<INetFwRules> rules;
  HRESULT hr = OpenRules(&rules);
  if (FAILED(hr)) return hr;
  CComPtr<INetFwRule> object;
  hr = CreateByProgId(L"HNetCfg.FwRule", __uuidof(INetFwRule),
                      reinterpret_cast<void**>(object.Receive()));
  if (FAILED(hr)) return hr;
  hr = FillRule(object.Get(), rule);
  if (FAILED(hr)) return hr;
  // Reached only when every field was set.
  return rules->Add(object.Get());
}

HRESULT CFirewallPolicy2Store::Remove(const std::wstring& name) {
  CComScope com;
  CComPtr<INetFwRules> rules;
  const HRESULT hr = OpenRules(&rules);
  if (FAILED(hr)) return hr;
  CBstr text(name);
  // The rule is found by its name alone; the application path is not consulted.
  return rules->Remove(text.Get());
}
