#pragma once

#include <cstdint>
#include <string>

class IInstallPathPlatform;

// The folder the start page proposes: the descriptor's
// install directory when set, else "Orv\Orvsafe" under the program-files
// folder moved to the system drive or, failing that, to the first logical
// drive where it passes the quick path test (wizard/InstallPathRules.h);
// for a fresh install the system root's "Orv\OrvSafe" as the last resort.

// What the choice reads of the product descriptor.
struct StartPageFolderNeeds {
  std::wstring installDirectory;
  int64_t requiredSpaceMb = 2048;
  bool freshInstall = true;  // no client installed
};

// The folder; empty when none will do. The first form reads CProduct.
std::wstring ChooseStartPageFolder();
std::wstring ChooseStartPageFolder(IInstallPathPlatform& platform, const StartPageFolderNeeds& needs);
