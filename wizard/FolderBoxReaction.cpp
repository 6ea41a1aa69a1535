/*
 * Turns the folder box's text into a verdict the start page applies. The install-path rules decide
 * validity and may fill the message. On a fresh install a rotating-disk hint may then replace that
 * message. If the message is still empty, the required-space text is filled in while the drive is
 * low on space. The platform interface supplies every drive fact, and the shorter overload binds
 * the real platform and the product's required space.
 */
#include "wizard/FolderBoxReaction.h"

#include "common/TextConvert.h"
#include "config/Product.h"
#include "resources/Codes.h"
#include "resources/StringTable.h"
#include "wizard/FreeSpaceText.h"
#include "wizard/InstallPathPlatform.h"

namespace {

// The space text is shown while the drive has no more than this free.
constexpr uint64_t kSpaceTextLimitMb = 2048;
// Available bytes are divided by this and compared in whole MB, so 2048 MB plus up to 1048575
// bytes still counts as within the limit.
constexpr uint64_t kBytesPerMb = 1048576;

}  // namespace

FolderBoxVerdict ReactToFolderText(IInstallPathPlatform& platform, const std::wstring& text,
                                   bool freshInstall, int64_t requiredSpaceMb,
                                   const HelpLinkVisibility& helpLink) {
  FolderBoxVerdict verdict;
  verdict.valid = ValidateInstallPath(platform, text, requiredSpaceMb, verdict.message, helpLink);
  const std::wstring path = TrimWhite(text);
  if (verdict.valid) {
    const wchar_t letter = path[0];
    verdict.installEnabled = true;
    verdict.colour = kFolderInfoColour;
    // The hint needs a fresh install on a drive that is not solid-state while another solid-state
    // disk exists. It replaces any rule message and turns the line the warning colour, but
    // installing stays enabled.
    if (freshInstall && !platform.IsSolidStateDrive(letter) && platform.HasOtherSolidStateDisk(letter)) {
      verdict.message = FormatResourceString(kStrRotatingDiskHint, {std::wstring(1, letter)});
      verdict.colour = kFolderWarningColour;
    }
  } else {
    // In upgrade mode |installEnabled| stays empty, so the page leaves the button as it is.
    if (freshInstall) verdict.installEnabled = false;
    verdict.colour = kFolderWarningColour;
  }
  if (verdict.message.empty() && !path.empty()) {
    uint64_t available = 0;
    // An unreadable drive counts as 0 bytes free and so always gets the space text. For example,
    // 1.5 GB free gives 1536 ≤ 2048 and the text is shown; 3 GB gives 3072 and it is not.
    if (!platform.AvailableBytes(std::wstring(1, path[0]) + L":\\", available)) available = 0;
    if (available / kBytesPerMb <= kSpaceTextLimitMb) {
      verdict.message = FormatResourceString(
          kStrRequiredSpace, {std::to_wstring(requiredSpaceMb), FormatFreeSpace(platform, path[0])});
    }
  }
  // The message is computed in both modes, but only a fresh install shows it.
  verdict.showMessage = freshInstall;
  return verdict;
}

FolderBoxVerdict ReactToFolderText(const std::wstring& text, bool freshInstall,
                                   const HelpLinkVisibility& helpLink) {
  return ReactToFolderText(RealInstallPathPlatform(), text, freshInstall,
                           CProduct::Instance().requiredSpaceMb, helpLink);
}
