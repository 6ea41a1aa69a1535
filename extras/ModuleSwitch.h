#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Whether an optional client module is switched off on this machine. A
// client of 9.8.0.1001 or later answers through its tools library; older
// clients (or none) through the registry, with module-specific rules for the
// phone, badge and search modules.

// What the switches need to know of the machine besides the registry.
struct SwitchFacts {
  std::wstring clientVersion = L"0.0.0.0";  // the installed client's, "0.0.0.0" when none
  std::wstring installDirectory;            // the installed client's folder
  std::function<int64_t()> now;             // seconds since 1970; the system clock when empty
};

// The installed client's facts from the product descriptor and the system clock.
SwitchFacts CurrentSwitchFacts();

class IModuleSwitchStatus {
 public:
  virtual bool IsOff() = 0;
  // Ends the switch (CreateSwitch's owner calls it).
  virtual void Release() = 0;
  virtual void SetToolId(const std::wstring& toolId) = 0;
  virtual void SetCheckExpire(bool checkExpire) = 0;

 protected:
  virtual ~IModuleSwitchStatus() = default;

 public:
  // The client's tools library offers its tool query and answers 0 for the tool id.
  virtual bool IsOffByTools() = 0;
};

// The default rule: the tools library for a new client, otherwise the
// module's "OrvModularize_<module>" value (absent: on).
class CModuleSwitchStatusBase : public IModuleSwitchStatus {
 public:
  CModuleSwitchStatusBase(std::wstring moduleName, SwitchFacts facts);

  bool IsOff() override;
  void Release() override { delete this; }
  void SetToolId(const std::wstring& toolId) override { toolId_ = toolId; }
  void SetCheckExpire(bool checkExpire) override { checkExpire_ = checkExpire; }
  bool IsOffByTools() override;

 protected:
  // The installed client is 9.8.0.1001 or later.
  bool IsNewClient() const;
  // The module's registry value; false when it cannot be read.
  bool ReadModuleValue(bool* off) const;
  int64_t Now() const;

  const std::wstring& ModuleName() const { return moduleName_; }
  const std::wstring& ToolId() const { return toolId_; }
  bool CheckExpire() const { return checkExpire_; }

 private:
  std::wstring moduleName_;
  SwitchFacts facts_;
  std::wstring toolId_;
  bool checkExpire_ = true;
};

struct ReleaseSwitch {
  void operator()(IModuleSwitchStatus* status) const { status->Release(); }
};
using ModuleSwitchPtr = std::unique_ptr<IModuleSwitchStatus, ReleaseSwitch>;

// "Phonedock", "Badgehall" and "Findbar" (exact case) get their own rules;
// every other module the default one.
ModuleSwitchPtr CreateSwitch(const std::wstring& moduleName);
ModuleSwitchPtr CreateSwitch(const std::wstring& moduleName, const SwitchFacts& facts);
