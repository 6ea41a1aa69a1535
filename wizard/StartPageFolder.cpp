/*
 * Picks the folder the start page proposes and logs it. A configured install directory wins
 * outright. Otherwise a fixed subfolder of Program Files is tried on the system drive, then on
 * each logical drive in turn. The first fixed drive with more than 100 MB free whose candidate
 * passes IsUsableInstallPath is accepted. Only a fresh install falls back to a folder at the root
 * of the system folder's drive, and an empty result means nothing is proposed.
 */
#include "wizard/StartPageFolder.h"

#include <windows.h>

#include "common/RunLog.h"
#include "config/DefaultInstallFolderPaths.h"
#include "config/Product.h"
#include "wizard/InstallPathPlatform.h"
#include "wizard/InstallPathRules.h"

namespace {

// A drive is tried only with more than 100 MB available.
constexpr uint64_t kMinDriveBytes = 104857600;
constexpr uint64_t kBytesPerMb = 1048576;
constexpr wchar_t kUnderProgramFiles[] = L"Orv\\Orvsafe";
constexpr wchar_t kFallbackProgramFiles[] = L":\\Program Files\\Orv\\Orvsafe";
constexpr wchar_t kUnderSystemRoot[] = L"Orv\\OrvSafe";

std::wstring DriveRoot(wchar_t letter) { return std::wstring(1, letter) + L":\\"; }

// The candidate on drive |letter| when that drive is fixed, has room and the
// candidate passes the quick test; empty otherwise.
std::wstring CandidateOn(IInstallPathPlatform& platform, const StartPageFolderNeeds& needs,
                         wchar_t letter) {
  uint64_t available = 0;
  if (platform.DriveType(letter) != DRIVE_FIXED ||
      !platform.AvailableBytes(DriveRoot(letter), available) || available <= kMinDriveBytes) {
    return std::wstring();
  }
  std::wstring programFiles;
  // When the Program Files folder is unknown, the path is built from the letter: drive D gives "D"
  // followed by kFallbackProgramFiles.
  const std::wstring candidate =
      platform.ProgramFilesFolder(programFiles)
          ? installpaths::OnDrive(installpaths::Join(programFiles, kUnderProgramFiles), letter)
          : std::wstring(1, letter) + kFallbackProgramFiles;
  return IsUsableInstallPath(platform, candidate, needs.requiredSpaceMb) ? candidate : std::wstring();
}

// The last resort of a fresh install: "Orv\OrvSafe" at the system folder's root.
std::wstring SystemRootFolder(IInstallPathPlatform& platform, const StartPageFolderNeeds& needs,
                              const std::wstring& systemFolder) {
  // Example: "C:\Windows" gives slash 2 and the candidate "C:\" + kUnderSystemRoot; a folder with
  // no backslash gives nothing.
  const size_t slash = systemFolder.find(L'\\');
  if (slash == std::wstring::npos) return std::wstring();
  const std::wstring candidate = systemFolder.substr(0, slash + 1) + kUnderSystemRoot;
  uint64_t available = 0;
  // Here the full requirement is checked as well: 200 MB needs at least 209715200 bytes free at
  // the candidate.
  const bool usable = IsUsableInstallPath(platform, candidate, needs.requiredSpaceMb) &&
                      platform.AvailableBytes(candidate, available) &&
                      available >= static_cast<uint64_t>(needs.requiredSpaceMb) * kBytesPerMb;
  return usable ? candidate : std::wstring();
}

std::wstring Choose(IInstallPathPlatform& platform, const StartPageFolderNeeds& needs) {
  if (!needs.installDirectory.empty()) return needs.installDirectory;
  const std::wstring systemFolder = platform.SystemFolder();
  if (!systemFolder.empty()) {
    // The system drive comes first; an empty system folder goes straight to the drive list.
    const std::wstring onSystemDrive = CandidateOn(platform, needs, systemFolder[0]);
    if (!onSystemDrive.empty()) return onSystemDrive;
  }
  for (const wchar_t letter : platform.LogicalDriveLetters()) {
    const std::wstring candidate = CandidateOn(platform, needs, letter);
    if (!candidate.empty()) return candidate;
  }
  return needs.freshInstall ? SystemRootFolder(platform, needs, systemFolder) : std::wstring();
}

}  // namespace

std::wstring ChooseStartPageFolder(IInstallPathPlatform& platform, const StartPageFolderNeeds& needs) {
  const std::wstring folder = Choose(platform, needs);
  runlog::Write(L"paths", folder.empty() ? L"no folder to propose on the start page"
                                         : L"start page proposes " + folder);
  return folder;
}

std::wstring ChooseStartPageFolder() {
  const CProduct& product = CProduct::Instance();
  StartPageFolderNeeds needs;
  needs.installDirectory = product.installDirectory;
  needs.requiredSpaceMb = product.requiredSpaceMb;
  needs.freshInstall = product.installed == 0;
  return ChooseStartPageFolder(RealInstallPathPlatform(), needs);
}
