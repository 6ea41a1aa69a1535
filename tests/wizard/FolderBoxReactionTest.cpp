/*
 * Checks ReactToFolderText, which turns the text in the install-folder box into a verdict: whether
 * the folder is valid, what happens to the install button, and which message to show in which
 * colour. Each case sets up a fake platform for drive C: its disk kind, whether another drive is
 * solid-state, and its available bytes. A separate test marks C as BitLocker-encrypted and records
 * the help-link callback.
 */
#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"
#include "tests/wizard/InstallPathFake.h"
#include "wizard/FolderBoxReaction.h"

namespace {

constexpr uint64_t kMb = 1048576;
constexpr int64_t kRequiredMb = 1000;
// Expected only in fresh mode, when C is not solid-state but another drive is.
const std::wstring kRotatingHint = L"所选磁盘 C 为普通盘,建议安装至固态硬盘,可有效提升运行速度";

TEST(FolderBoxReaction, VerdictsInFreshAndUpgradeMode) {
  testfiles::CTempFolder temp;
  // installEnabled is optional; nullopt means the verdict leaves the install button alone, which
  // the cases expect for an invalid folder in upgrade mode.
  struct {
    const char* name;
    std::wstring text;
    bool fresh;
    bool solidState;
    bool otherSolidState;
    uint64_t available;
    bool valid;
    std::optional<bool> installEnabled;
    std::wstring message;
    COLORREF colour;
  } const kCases[] = {
      {"valid on a solid-state drive", temp.Path(), true, true, true, 4096 * kMb, true, true, L"",
       kFolderInfoColour},
      {"valid, a faster disk elsewhere", temp.Path(), true, false, true, 4096 * kMb, true, true,
       kRotatingHint, kFolderWarningColour},
      {"valid, no faster disk", temp.Path(), true, false, false, 4096 * kMb, true, true, L"",
       kFolderInfoColour},
      {"valid upgrade: no hint", temp.Path(), false, false, true, 4096 * kMb, true, true, L"",
       kFolderInfoColour},
      {"valid with 2048 MB free", temp.Path(), true, true, false, 2048 * kMb + kMb - 1, true, true,
       L"所需空间：1000 MB（可用空间：1.5 KB）", kFolderInfoColour},
      {"valid with 2049 MB free", temp.Path(), true, true, false, 2049 * kMb, true, true, L"",
       kFolderInfoColour},
      {"invalid", L"C:abc", true, true, false, 4096 * kMb, false, false,
       L"选择的目录不可用，请重新选择。", kFolderWarningColour},
      {"invalid upgrade: the button stays", L"C:abc", false, true, false, 4096 * kMb, false,
       std::nullopt, L"选择的目录不可用，请重新选择。", kFolderWarningColour},
      {"too little space", temp.Path(), true, true, false, kRequiredMb * kMb, false, false,
       L"磁盘剩余空间不足,请选择其它磁盘进行安装", kFolderWarningColour},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CFakeInstallPathPlatform platform;
    if (c.solidState) platform.solidState.insert(L'C');
    platform.otherSolidState = c.otherSolidState;
    // With kRequiredMb at 1000, exactly 1000 MB available is already too little. Anything below
    // 2049 MB is valid but shows the space line, and 2049 MB or more shows no space line.
    platform.availableBytes[L'C'] = c.available;
    // The space line shows 1.5 KB because the free-space text uses this total (1536 bytes), not
    // the available bytes that decide validity.
    platform.totalFreeBytes[L'C'] = 1536;
    const FolderBoxVerdict verdict = ReactToFolderText(platform, c.text, c.fresh, kRequiredMb);
    EXPECT_EQ(c.valid, verdict.valid);
    EXPECT_EQ(c.installEnabled, verdict.installEnabled);
    EXPECT_EQ(c.message, verdict.message);
    EXPECT_EQ(c.colour, verdict.colour);
    // showMessage follows the mode alone: true for a fresh install and false for an upgrade, even
    // when the verdict carries text.
    EXPECT_EQ(c.fresh, verdict.showMessage);
  }
}

TEST(FolderBoxReaction, TheBitLockerMessageShowsTheHelpLink) {
  testfiles::CTempFolder temp;
  CFakeInstallPathPlatform platform;
  platform.bitLocker.insert(L'C');
  std::vector<bool> helpLink;
  const FolderBoxVerdict verdict = ReactToFolderText(
      platform, temp.Path(), true, kRequiredMb, [&helpLink](bool visible) { helpLink.push_back(visible); });
  EXPECT_FALSE(verdict.valid);
  EXPECT_EQ(L" 路径所在磁盘已被Bitlocker加密,请选择其他磁盘安装或", verdict.message);
  EXPECT_EQ(kFolderWarningColour, verdict.colour);
  EXPECT_EQ(std::vector<bool>{true}, helpLink);
}

}  // namespace
