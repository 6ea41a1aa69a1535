/*
 * Declares the real implementation of the elevation check's system interface; each method forwards
 * to the token, registry, credential, launch or message functions, and the launch methods return 0
 * on success or an error code.
 */
#pragma once

#include "startup/Elevation.h"

// The elevation check's questions answered by the system.
class CSystemElevation : public IElevationSystem {
 public:
  bool IsAdministratorsMember() override;
  bool IsProcessNotElevated() override;
  bool CanWriteMachineUninstallKey() override;
  std::wstring ExecutablePath() override;
  int PromptForCredentials(const std::wstring& message, Credentials* entered) override;
  int LaunchAsUser(const Credentials& account, const std::wstring& exePath,
                   const std::wstring& parameters) override;
  int LaunchElevated(const std::wstring& exePath, const std::wstring& parameters) override;
  void ShowElevationError(int code) override;
};
