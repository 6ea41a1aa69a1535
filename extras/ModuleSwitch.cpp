/*
 * Builds module switches and answers the default rule. CreateSwitch picks a class by the exact
 * module name and gives it the machine's facts. IsOff then asks the client's tools library when
 * the installed client is new enough. Otherwise it reads the module's HKLM registry value, and a
 * missing or unreadable value means the module is on. The clock in the facts can be replaced, so
 * the expiry rules in derived classes can run against a fixed time.
 */
#include "extras/ModuleSwitch.h"

#include <windows.h>

#include <ctime>

#include "common/Registry.h"
#include "common/VersionText.h"
#include "config/ClientToolsProbe.h"
#include "config/Product.h"
#include "extras/ModuleSwitches.h"

namespace {

// The first client version that answers for its modules through its tools library.
constexpr wchar_t kFirstToolsClient[] = L"9.8.0.1001";
constexpr wchar_t kModuleKey[] = L"SOFTWARE\\OrvSafe\\stat";
constexpr wchar_t kModuleValuePrefix[] = L"OrvModularize_";

int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

SwitchFacts CurrentSwitchFacts() {
  const CProduct& product = CProduct::Instance();
  SwitchFacts facts;
  facts.clientVersion = product.installedVersion;
  facts.installDirectory = product.installDirectory;
  return facts;
}

CModuleSwitchStatusBase::CModuleSwitchStatusBase(std::wstring moduleName, SwitchFacts facts)
    : moduleName_(std::move(moduleName)), facts_(std::move(facts)) {}

bool CModuleSwitchStatusBase::IsOff() {
  if (IsNewClient()) return IsOffByTools();
  bool off = false;
  return ReadModuleValue(&off) && off;
}

bool CModuleSwitchStatusBase::IsOffByTools() {
  CClientToolsProbe probe;
  probe.LoadToolsDll(facts_.installDirectory);
  // A library without the tool query answers on; only an explicit 0 for the tool id answers off.
  return probe.HasToolQuery() && probe.IsToolInstalled(toolId_) == 0;
}

bool CModuleSwitchStatusBase::IsNewClient() const {
  const std::wstring& version = facts_.clientVersion.empty() ? L"0.0.0.0" : facts_.clientVersion;
  return CompareVersion(version, kFirstToolsClient) >= 0;
}

bool CModuleSwitchStatusBase::ReadModuleValue(bool* off) const {
  DWORD value = 0;
  // The value is named after the module, e.g. "OrvModularize_Findbar", and any non-zero DWORD
  // means off.
  if (!ReadRegDword(HKEY_LOCAL_MACHINE, kModuleKey, kModuleValuePrefix + moduleName_, &value)) {
    return false;
  }
  *off = value != 0;
  return true;
}

int64_t CModuleSwitchStatusBase::Now() const { return facts_.now ? facts_.now() : SystemNow(); }

ModuleSwitchPtr CreateSwitch(const std::wstring& moduleName) {
  return CreateSwitch(moduleName, CurrentSwitchFacts());
}

ModuleSwitchPtr CreateSwitch(const std::wstring& moduleName, const SwitchFacts& facts) {
  // The match is case-sensitive, so "phonedock" falls through to the default rule.
  if (moduleName == L"Phonedock") return ModuleSwitchPtr(new CPhonedockSwitchStatus(moduleName, facts));
  if (moduleName == L"Badgehall") return ModuleSwitchPtr(new CBadgehallSwitchStatus(moduleName, facts));
  if (moduleName == L"Findbar") return ModuleSwitchPtr(new CFindbarSwitchStatus(moduleName, facts));
  return ModuleSwitchPtr(new CModuleSwitchStatusBase(moduleName, facts));
}
