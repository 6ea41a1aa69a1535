/*
 * Decides where the client goes. ChooseInstallFolder keeps the incoming path when two quick tests
 * pass, otherwise CDriveSearch walks the fixed drives, trying each drive's program-files path
 * against a threshold that starts at the comfortable space and drops once to the required space.
 * Each drive offers up to four folders, each accepted only when writable with a free OrvSafe
 * folder.
 */
#include "config/DefaultInstallFolder.h"

#include <vector>

#include "config/DefaultInstallFolderPaths.h"
#include "config/DefaultInstallFolderPlatform.h"
#include "config/Product.h"

namespace {

constexpr int64_t kComfortableSpaceMb = 20480;
constexpr int64_t kOwnProxyRequiredMb = 51200;
constexpr int64_t kOwnProxyComfortableMb = 204800;

// The search over the fixed drives for a folder with room, first with the
// comfortable space as threshold, then with the required space.
class CDriveSearch {
 public:
  CDriveSearch(IInstallFolderPlatform& platform, int64_t requiredMb, const std::wstring& incoming)
      : platform_(platform), required_(requiredMb), incoming_(incoming) {}

  bool Run(std::wstring& path) {
    if (!FixedDriveLetters()) return false;
    // No fixed drive: success with an empty path, which ChooseDefaultInstallDir replaces with its
    // own candidate.
    if (drives_.empty()) {
      path.clear();
      return true;
    }
    if (!platform_.ProgramFilesFolder(true, programFiles_) || programFiles_.empty()) return false;
    threshold_ = ComfortableSpaceMb(required_);
    std::size_t index = 0;
    // With drives C and D and threshold 20480: C too small moves to D; D is last, so the threshold
    // falls to the required space and the scan restarts at C; a second failure on the last drive
    // finds lowered_ set and gives up, so at most two passes run.
    while (index < drives_.size()) {
      switch (TryDrive(index, path)) {
        case Step::kAccepted:
          return true;
        case Step::kGiveUp:
          return false;
        case Step::kRestart:
          index = 0;
          break;
        case Step::kNextDrive:
          ++index;
          break;
      }
    }
    return false;
  }

 private:
  enum class Step { kAccepted, kGiveUp, kRestart, kNextDrive };

  bool FixedDriveLetters() {
    std::vector<std::wstring> roots;
    if (!platform_.LogicalDrives(roots)) return false;
    for (const std::wstring& root : roots) {
      if (!root.empty() && platform_.DriveType(root) == DRIVE_FIXED) drives_.push_back(root[0]);
    }
    return true;
  }

  // Settles for the required space; false when that was done already.
  bool LowerThreshold() {
    if (lowered_) return false;
    lowered_ = true;
    threshold_ = required_;
    return true;
  }

  Step TryDrive(std::size_t index, std::wstring& path) {
    const wchar_t letter = drives_[index];
    const bool last = index + 1 == drives_.size();
    std::wstring current =
        installpaths::OnDrive(installpaths::Join(programFiles_, L"Orv\\OrvSafe"), letter);
    int64_t free = 0;
    if (!platform_.FreeSpaceMb(current, free)) free = 0;
    if (free < threshold_) {
      if (!last) return Step::kNextDrive;
      if (!LowerThreshold()) return Step::kGiveUp;
      if (free < threshold_) return Step::kRestart;
      // The last drive has the required space but not the comfortable one: the incoming path is
      // tried in place of this drive's path, while the fallbacks stay on this drive's letter.
      current = incoming_;
    }
    if (TryFolders(letter, current, path)) return Step::kAccepted;
    if (!last) return Step::kNextDrive;
    return LowerThreshold() ? Step::kRestart : Step::kGiveUp;
  }

  bool TryFolders(wchar_t letter, const std::wstring& current, std::wstring& path) {
    if (Accept(current, path)) return true;
    // One tick serves the three fallbacks: with "C:\Program Files", drive D and tick 5000 they are
    // "D:\Program Files\Orv\OrvSafe5000", "D:\Program Files\OrvSafe5000" and "D:\OrvSafe5000".
    const std::wstring tick = std::to_wstring(platform_.TickCount());
    return Accept(current + tick, path) ||
           Accept(
               installpaths::OnDrive(installpaths::Join(programFiles_, L"OrvSafe"), letter) + tick,
               path) ||
           Accept(std::wstring(1, letter) + L":\\OrvSafe" + tick, path);
  }

  bool Accept(const std::wstring& folder, std::wstring& path) {
    if (!platform_.IsFolderWritable(folder) || !platform_.IsOrvSafeFolderFree(folder)) {
      return false;
    }
    path = folder;
    return true;
  }

  IInstallFolderPlatform& platform_;
  const int64_t required_;
  const std::wstring incoming_;
  std::vector<wchar_t> drives_;
  std::wstring programFiles_;
  int64_t threshold_ = 0;
  bool lowered_ = false;
};

}  // namespace

int64_t ComfortableSpaceMb(int64_t requiredSpaceMb) {
  // Only a required size of exactly 51200 MB raises the target: 2048 gives 20480, 51200 gives
  // 204800.
  return requiredSpaceMb == kOwnProxyRequiredMb ? kOwnProxyComfortableMb : kComfortableSpaceMb;
}

bool ChooseInstallFolder(IInstallFolderPlatform& platform, int64_t requiredSpaceMb,
                         std::wstring& path) {
  int64_t free = 0;
  // When the free space cannot be read, as for a path without a drive letter, the path is kept and
  // success reported.
  if (!platform.FreeSpaceMb(path, free)) return true;
  const wchar_t letter = path.empty() ? L'\0' : path[0];
  // With the required space, a writable folder is kept even when its OrvSafe folder is not empty,
  // but only while the client driver runs or the drive is solid-state.
  if (free >= requiredSpaceMb &&
      (platform.IsClientDriverRunning() || platform.IsSolidStateDrive(letter)) &&
      platform.IsFolderWritable(path)) {
    return true;
  }
  if (free >= ComfortableSpaceMb(requiredSpaceMb) && platform.IsFolderWritable(path) &&
      platform.IsOrvSafeFolderFree(path)) {
    return true;
  }
  return CDriveSearch(platform, requiredSpaceMb, path).Run(path);
}

bool ChooseInstallFolder(const CProduct& product, std::wstring& path) {
  return ChooseInstallFolder(RealInstallFolderPlatform(), product.requiredSpaceMb, path);
}
