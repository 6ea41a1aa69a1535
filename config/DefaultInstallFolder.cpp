#include "config/DefaultInstallFolder.h"

#include "config/DefaultInstallFolderPaths.h"
#include "config/DefaultInstallFolderPlatform.h"
#include "config/Product.h"

namespace {

constexpr wchar_t kClientFolder[] = L"Orv\\OrvSafe";

// A stale client folder left by an earlier install is deleted; when it
// cannot be, the candidate takes a fresh numbered name.
std::wstring ClearStaleFolder(IInstallFolderPlatform& platform, const InstallFolderNeeds& needs,
                              std::wstring candidate) {
  if (platform.IsFile(candidate)) platform.RemoveFile(candidate);
  if (needs.installed || platform.IsClientDriverRunning() ||
      !platform.IsNonEmptyFolder(candidate) || platform.DeleteFolderTree(candidate)) {
    return candidate;
  }
  return candidate + std::to_wstring(platform.TickCount());
}

}  // namespace

bool ChooseDefaultInstallDir(IInstallFolderPlatform& platform, const InstallFolderNeeds& needs,
                             std::wstring& directory) {
  if (!needs.defaultDirectory.empty()) return false;
  std::wstring programFiles;
  if (!platform.ProgramFilesFolder(false, programFiles) || programFiles.empty()) return false;
  const std::wstring candidate =
      ClearStaleFolder(platform, needs, installpaths::Join(programFiles, kClientFolder));
  std::wstring chosen = candidate;
  ChooseInstallFolder(platform, needs.requiredSpaceMb, chosen);
  // A search that found no fixed drive at all leaves no folder to propose;
  // the candidate is still a better default than a bare "\OrvSafe".
  if (chosen.empty()) chosen = candidate;
  directory = installpaths::WithOrvSafe(chosen);
  return true;
}

void ChooseDefaultInstallDir(CProduct& product) {
  InstallFolderNeeds needs;
  needs.installed = product.installed != 0;
  needs.defaultDirectory = product.defaultDirectory;
  needs.requiredSpaceMb = product.requiredSpaceMb;
  std::wstring directory;
  if (!ChooseDefaultInstallDir(RealInstallFolderPlatform(), needs, directory)) return;
  product.defaultDirectory = directory;
  product.installDirectory = directory;
}
