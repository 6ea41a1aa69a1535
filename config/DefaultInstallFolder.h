#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class CProduct;
class IInstallFolderPlatform;

// The folder the installer proposes when no client is installed: normally
// "Orv\OrvSafe" under the system program-files folder, moved to another
// fixed drive or given a fresh numbered name when that drive lacks space,
// is not writable or already holds a non-empty client folder.

// Fills |product|'s default and install directories, unless its default
// directory is already set (an installed client's folder).
void ChooseDefaultInstallDir(CProduct& product);

// May replace |path| by a folder on a drive with enough space that can be
// written and holds no client folder. False when no drive will do.
bool ChooseInstallFolder(const CProduct& product, std::wstring& path);

// The facts of the product that the choice reads.
struct InstallFolderNeeds {
  bool installed = false;
  std::wstring defaultDirectory;
  int64_t requiredSpaceMb = 2048;
};

// The directory to store as default and install directory; false (and
// nothing to store) when the default directory is already set or the
// program-files folder is unknown.
bool ChooseDefaultInstallDir(IInstallFolderPlatform& platform, const InstallFolderNeeds& needs,
                             std::wstring& directory);
bool ChooseInstallFolder(IInstallFolderPlatform& platform, int64_t requiredSpaceMb,
                         std::wstring& path);

// The space to look for before settling for the required space: 20480 MB,
// or 204800 MB when the machine is its own proxy (required 51200 MB).
int64_t ComfortableSpaceMb(int64_t requiredSpaceMb);

// |path| begins with a drive letter, ":" and a separator, and a file can be
// written in it. Folders missing on the way are created for the test and
// removed again.
bool IsFolderWritable(const std::wstring& path);

// The "OrvSafe" folder of |path| (|path| itself when it ends in "\OrvSafe",
// else |path| with "\OrvSafe" appended) does not exist or is empty.
bool IsOrvSafeFolderFree(const std::wstring& path);

// The name of IsFolderWritable's test file for |guid| (without folder and
// extension).
std::wstring WritableTestFileName(const GUID& guid);
