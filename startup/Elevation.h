#pragma once

#include <string>

#include "config/CommandParser.h"
#include "startup/Credentials.h"

// What the elevation check asks of the system: the token's facts, the
// executable's path, the prompts, the launches and the error message.
// Launches and prompts answer 0 on success or the failing call's error.
class IElevationSystem {
 public:
  virtual ~IElevationSystem() = default;
  virtual bool IsAdministratorsMember() = 0;
  virtual bool IsProcessNotElevated() = 0;
  virtual bool CanWriteMachineUninstallKey() = 0;
  virtual std::wstring ExecutablePath() = 0;
  virtual int PromptForCredentials(const std::wstring& message, Credentials* entered) = 0;
  virtual int LaunchAsUser(const Credentials& account, const std::wstring& exePath,
                           const std::wstring& parameters) = 0;
  // Starts the executable through the system's elevation prompt.
  virtual int LaunchElevated(const std::wstring& exePath, const std::wstring& parameters) = 0;
  virtual void ShowElevationError(int code) = 0;
};

// The credentials of /USER, /PASSWORD (or /PASSWORDENC when /PASSWORD is
// empty) and /DOMAIN, removed from |switches| (their values wiped) so that
// they never reach a command line.
Credentials TakeCredentialSwitches(CCommandParser& switches);

// Takes the credential switches out of |switches|, then decides whether
// this process runs the installer or hands the run to an elevated or
// other-user copy of itself, edits |switches| for the copy and starts it. True when this process must end now (with -1).
bool RunElevationCheck(IElevationSystem& system, CCommandParser& switches);

// The same against the system and the process-wide switch map.
bool RunElevationCheck();
