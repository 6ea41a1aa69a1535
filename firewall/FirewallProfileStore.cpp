/*
 * Implements the older per-profile store on the Windows Firewall manager objects. Each call walks
 * afresh from FwMgr through its local policy and a profile to that profile's
 * authorized-application list, inside its own COM scope. Find and Add use the current profile,
 * while Remove uses the profile type it is given. A success that hands back a null interface
 * becomes E_POINTER, so later steps never call through a null pointer.
 */
#include <windows.h>
#include <netfw.h>

#include "common/ComPtr.h"
#include "firewall/FirewallComStores.h"

namespace {

// -1 is no NET_FW_PROFILE_TYPE value; it selects get_CurrentProfile instead of GetProfileByType.
constexpr long kCurrentProfile = -1;

HRESULT OpenProfile(long profileType, CComPtr<INetFwProfile>* profile) {
  CComPtr<INetFwMgr> manager;
  HRESULT hr = CreateByProgId(L"HNetCfg.FwMgr", __uuidof(INetFwMgr),
                              reinterpret_cast<void**>(manager.Receive()));
  if (FAILED(hr)) return hr;
  CComPtr<INetFwPolicy> policy;
  hr = manager->get_LocalPolicy(policy.Receive());
  if (FAILED(hr)) return hr;
  if (!policy) return E_POINTER;
  hr = profileType == kCurrentProfile
           ? policy->get_CurrentProfile(profile->Receive())
           : policy->GetProfileByType(static_cast<NET_FW_PROFILE_TYPE>(profileType),
                                      profile->Receive());
  if (SUCCEEDED(hr) && !*profile) return E_POINTER;
  return hr;
}

HRESULT OpenApplications(long profileType, CComPtr<INetFwAuthorizedApplications>* applications) {
  CComPtr<INetFwProfile> profile;
  HRESULT hr = OpenProfile(profileType, &profile);
  if (FAILED(hr)) return hr;
  hr = profile->get_AuthorizedApplications(applications->Receive());
  if (SUCCEEDED(hr) && !*applications) return E_POINTER;
  return hr;
}

// The three reads stop at the first failure, and |found| is written only when all of them
// succeeded.
HRESULT ReadEntry(INetFwAuthorizedApplication* entry, AuthorizedApplication* found) {
  VARIANT_BOOL enabled = VARIANT_FALSE;
  NET_FW_SCOPE scope = NET_FW_SCOPE_ALL;
  NET_FW_IP_VERSION ipVersion = NET_FW_IP_VERSION_ANY;
  HRESULT hr = entry->get_Enabled(&enabled);
  if (SUCCEEDED(hr)) hr = entry->get_Scope(&scope);
  if (SUCCEEDED(hr)) hr = entry->get_IpVersion(&ipVersion);
  if (FAILED(hr)) return hr;
  found->enabled = enabled != VARIANT_FALSE;
  found->scope = scope;
  found->ipVersion = ipVersion;
  return S_OK;
}

// Fields are set in a fixed order and stop at the first refusal; Add then returns before the
// half-filled entry reaches the list.
HRESULT FillEntry(INetFwAuthorizedApplication* entry, const AuthorizedApplication& application) {
  CBstr name(application.name), image(application.imageFileName);
  HRESULT hr = entry->put_Name(name.Get());
  if (SUCCEEDED(hr)) hr = entry->put_Scope(static_cast<NET_FW_SCOPE>(application.scope));
  if (SUCCEEDED(hr)) {
    hr = entry->put_IpVersion(static_cast<NET_FW_IP_VERSION>(application.ipVersion));
  }
  if (SUCCEEDED(hr)) hr = entry->put_Enabled(application.enabled ? VARIANT_TRUE : VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = entry->put_ProcessImageFileName(image.Get());
  return hr;
}

}  // namespace

HRESULT CFirewallMgrStore::Find(const std::wstring& path, AuthorizedApplication* found) {
  CComScope com;
  CComPtr<INetFwAuthorizedApplications> applications;
  HRESULT hr = OpenApplications(kCurrentProfile, &applications);
  if (FAILED(hr)) return hr;
  CBstr image(path);
  CComPtr<INetFwAuthorizedApplication> entry;
  // Entries are looked up by image path, and the list's own HRESULT is passed through unchanged.
  hr = applications->Item(image.Get(), entry.Receive());
  if (FAILED(hr)) return hr;
  if (!entry) return E_POINTER;
  return ReadEntry(entry.Get(), found);
}

HRESULT CFirewallMgrStore::Add(const AuthorizedApplication& application) {
  CComScope com;
  CComPtr<INetFwAuthorizedApplications> applications;
  HRESULT hr = OpenApplications(kCurrentProfile, &applications);
  if (FAILED(hr)) return hr;
  CComPtr<INetFwAuthorizedApplication> entry;
  hr = CreateByProgId(L"HNetCfg.FwAuthorizedApplication", __uuidof(INetFwAuthorizedApplication),
                      reinterpret_cast<void**>(entry.Receive()));
  if (FAILED(hr)) return hr;
  hr = FillEntry(entry.Get(), application);
  if (FAILED(hr)) return hr;
  // The entry joins the list only once every field was set.
  return applications->Add(entry.Get());
}

HRESULT CFirewallMgrStore::Remove(long profileType, const std::wstring& path) {
  CComScope com;
  CComPtr<INetFwAuthorizedApplications> applications;
  const HRESULT hr = OpenApplications(profileType, &applications);
  if (FAILED(hr)) return hr;
  CBstr image(path);
  // Removal is by image path alone; the entry's name plays no part.
  return applications->Remove(image.Get());
}
