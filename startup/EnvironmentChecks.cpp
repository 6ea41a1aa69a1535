/*
 * Runs the start-up check of the temporary folder. When the folder the platform reports is
 * missing, it asks the user and then repairs it by pointing TMP at the standard folder and
 * creating that folder. Messages and system calls go through interfaces, and the short overloads
 * supply the real ones.
 */
#include "startup/EnvironmentChecks.h"

#include "resources/StringTable.h"

namespace {

constexpr unsigned kCheckBufferChars = 260;
constexpr unsigned kRepairBufferChars = 1024;

}  // namespace

bool IsWindows2000() { return IsUnsupportedSystem(QueryReportedOsVersion()); }

bool CheckTempFolder() { return CheckTempFolder(CBoxStartupMessages::Default()); }

bool CheckTempFolder(IStartupMessages& messages) {
  CTempFolderSystem system;
  return CheckTempFolder(system, messages);
}

bool CheckTempFolder(ITempFolderSystem& system, IStartupMessages& messages) {
  // The check reads with 260 characters but the repair reads with 1024, so a longer path that
  // exists still prompts the question, yet the repair finds it and succeeds.
  if (system.FolderExists(system.ReadTempFolder(kCheckBufferChars))) return true;
  if (messages.ShowConfirm(kStrTempFolderRepairAsk) != kBoxOk) {
    messages.ShowMessage(kStrTempFolderNotRepaired);
    return false;
  }
  std::wstring repaired;
  if (!RepairTempFolder(system, &repaired)) {
    messages.ShowMessage(kStrTempFolderRepairFailed);
    return false;
  }
  return true;
}

bool RepairTempFolder(ITempFolderSystem& system, std::wstring* path) {
  std::wstring folder = system.ReadTempFolder(kRepairBufferChars);
  if (!system.FolderExists(folder)) {
    if (!SetTmpToDefault(system)) return false;
    // GetTempPathW consults TMP first, so this read sees the folder just set.
    folder = system.ReadTempFolder(kRepairBufferChars);
    if (!system.FolderExists(folder) && !system.CreateFolder(folder)) return false;
  }
  if (path) *path = folder;
  return true;
}

bool SetTmpToDefault(ITempFolderSystem& system) {
  OsVersion version;
  const bool known = system.TrueVersion(&version);
  const std::wstring folder =
      DefaultTmpFolder(known ? &version : nullptr, system.ProfileFolder(),
                       system.RoamingAppDataFolder());
  if (folder.empty()) return false;
  if (!system.SetProcessTmp(folder)) return false;
  return system.StoreUserTmp(folder);
}
