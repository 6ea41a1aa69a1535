/*
 * Checks how FormatByteCount picks units and fractions, and which figure FormatFreeSpace shows for
 * a drive.
 */
#include <gtest/gtest.h>

#include "tests/wizard/InstallPathFake.h"
#include "wizard/FreeSpaceText.h"

namespace {

constexpr uint64_t kKb = 1024;
constexpr uint64_t kMb = 1048576;
constexpr uint64_t kGb = 1073741824;

TEST(FreeSpaceText, WholeUnitsAndBlocksOfAHundredAfterThePoint) {
  struct {
    uint64_t bytes;
    const wchar_t* text;
  } const kCases[] = {
      {0, L"0 Bytes"},
      {1023, L"1023 Bytes"},
      {kKb, L"1 KB"},
      {kKb + 99, L"1 KB"},
      {kKb + 100, L"1.1 KB"},
      {1536, L"1.5 KB"},
      {kKb + 1023, L"1.10 KB"},
      {kMb - 1, L"1023.10 KB"},
      {kMb, L"1 MB"},
      {kMb + 102399, L"1 MB"},
      {kMb + 102400, L"1.1 MB"},
      {1023 * kMb + 1048000, L"1023.10 MB"},
      {kGb, L"1 GB"},
      {kGb + 104857599, L"1 GB"},
      {kGb + 104857600, L"1.1 GB"},
      {5 * kGb + kGb - 1, L"5.10 GB"},
      {2048 * kGb, L"2048 GB"},
  };
  // The fraction is the remainder after whole units divided by a hundredth-ish step (100 bytes,
  // 102400, 104857600), printed whole and dropped when zero. For example, 1536 leaves 512, and
  // 512/100 = 5 gives "1.5 KB". 2048 GB stays in GB because no larger unit is used.
  for (const auto& c : kCases) EXPECT_EQ(c.text, FormatByteCount(c.bytes)) << c.bytes;
}

TEST(FreeSpaceText, TheDrivesTotalFreeBytesOrZero) {
  CFakeInstallPathPlatform platform;
  platform.totalFreeBytes[L'C'] = 1536;
  platform.availableBytes[L'C'] = 100;  // not what the text shows
  EXPECT_EQ(L"1.5 KB", FormatFreeSpace(platform, L'C'));
  // An unreadable drive and a remote drive both give "0 Bytes", even with free bytes recorded for
  // them.
  platform.unreadable.insert(L'C');
  EXPECT_EQ(L"0 Bytes", FormatFreeSpace(platform, L'C'));
  platform.totalFreeBytes[L'D'] = kGb;
  platform.driveTypes[L'D'] = DRIVE_REMOTE;
  EXPECT_EQ(L"0 Bytes", FormatFreeSpace(platform, L'D'));
}

}  // namespace
