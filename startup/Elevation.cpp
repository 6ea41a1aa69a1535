/*
 * Decides at start whether this process runs the installer or starts another copy of itself. The
 * copy runs elevated, as the user named on the command line, or as a user typed into a prompt. The
 * /admin switch counts relaunches so that the chain ends. Credentials are taken out of the
 * switches before any command line is built.
 */
#include "startup/Elevation.h"

#include "startup/ElevationBase64.h"
#include "startup/ElevationSystem.h"
#include "resources/StringTable.h"

namespace {

const wchar_t kAdminSwitch[] = L"/admin";

// Step of the last resort: a copy that may not relaunch runs here when it
// can write where the installer must.
bool RunHereOrRefuse(IElevationSystem& system) {
  // False lets this process go on; true ends it after the error is shown.
  if (system.CanWriteMachineUninstallKey()) return false;
  system.ShowElevationError(-1);
  return true;
}

std::wstring PromptMessage(const std::wstring& exePath, const std::wstring& parameters) {
  return FormatResourceString(kStrElevationCommand, {exePath, parameters});
}

bool HandOverToPromptedUser(IElevationSystem& system, const std::wstring& exePath,
                            const std::wstring& parameters) {
  Credentials entered;
  int error = system.PromptForCredentials(PromptMessage(exePath, parameters), &entered);
  // A failed prompt, a cancel included, skips the launch; either failure is shown.
  if (error == 0) error = system.LaunchAsUser(entered, exePath, parameters);
  if (error != 0) system.ShowElevationError(error);
  return true;
}

bool HandOver(IElevationSystem& system, CCommandParser& switches, const Credentials& given,
              bool admin, int level) {
  const std::wstring exePath = system.ExecutablePath();
  // Credentials given on the command line are used as they are, without adding /admin.
  if (!given.user.empty() && !given.password.empty()) {
    const int error = system.LaunchAsUser(given, exePath, switches.ToString());
    if (error != 0) system.ShowElevationError(error);
    return true;
  }
  // The copy sees one more relaunch. Example: a first run has no /admin and gets /admin=1; a
  // non-member copy started with /admin=1 gets 2 and prompts for another account.
  switches.StoreInt(kAdminSwitch, level + 1);
  const std::wstring parameters = switches.ToString();
  // Only a non-member past its first relaunch is asked for another account; otherwise the system's
  // elevation prompt starts the copy.
  if (!admin && level + 1 > 1) return HandOverToPromptedUser(system, exePath, parameters);
  const int error = system.LaunchElevated(exePath, parameters);
  if (error != 0) system.ShowElevationError(error);
  return true;
}

}  // namespace

Credentials TakeCredentialSwitches(CCommandParser& switches) {
  Credentials taken;
  taken.user = switches.Take(L"/USER");
  taken.domain = switches.Take(L"/DOMAIN");
  taken.password = switches.Take(L"/PASSWORD");
  std::wstring encoded = switches.Take(L"/PASSWORDENC");
  if (taken.password.empty() && !encoded.empty()) taken.password = PasswordFromBase64(encoded);
  WipeText(encoded);
  switches.RemoveCredentialSwitches();
  return taken;
}

bool RunElevationCheck(IElevationSystem& system, CCommandParser& switches) {
  // Out of the switch map whatever is decided: only the hand-over as the
  // given user uses them.
  const Credentials given = TakeCredentialSwitches(switches);
  const bool admin = system.IsAdministratorsMember();
  // A member that is already elevated runs here.
  if (admin && !system.IsProcessNotElevated()) return false;
  if (!switches.HasKey(kAdminSwitch)) return HandOver(system, switches, given, admin, 0);
  // A member that is still not elevated after a relaunch does not try again.
  if (admin) return RunHereOrRefuse(system);
  const int level = switches.IntOf(kAdminSwitch, 0);
  // A copy started with /admin=2 or more runs here only if it can write the uninstall key.
  if (level > 1) return RunHereOrRefuse(system);
  return HandOver(system, switches, given, admin, level);
}

bool RunElevationCheck() {
  CSystemElevation system;
  return RunElevationCheck(system, CCommandParser::Global());
}
