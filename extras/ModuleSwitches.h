#pragma once

#include <string>

#include "extras/ModuleSwitch.h"

// The module-specific rules for clients older than 9.8.0.1001. Each asks the
// module's registry value first and falls back to its own setting.

// Phone: hidden by the user, or the phone assistant missing or not the
// maker's, unless the phone loader has not been shown for 60 days.
class CPhonedockSwitchStatus : public CModuleSwitchStatusBase {
 public:
  using CModuleSwitchStatusBase::CModuleSwitchStatusBase;
  bool IsOff() override;

 private:
  bool IsOffWithoutExpiry();
};

// Badge: the client's "IsHideBadgehall" text is "1".
class CBadgehallSwitchStatus : public CModuleSwitchStatusBase {
 public:
  using CModuleSwitchStatusBase::CModuleSwitchStatusBase;
  bool IsOff() override;
};

// Search bar: the user's "Enable" value exists and is 0.
class CFindbarSwitchStatus : public CModuleSwitchStatusBase {
 public:
  using CModuleSwitchStatusBase::CModuleSwitchStatusBase;
  bool IsOff() override;
};

// The phone assistant's uninstaller is registered, exists and is trusted.
bool IsPhoneAssistantInstalled();

// The client's phone loader was last shown more than 60 days before |now|
// (seconds since 1970).
bool IsPhoneLoaderExpired(int64_t now);
