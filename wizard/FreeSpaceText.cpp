#include "wizard/FreeSpaceText.h"

#include <windows.h>

#include "wizard/InstallPathPlatform.h"

namespace {

constexpr uint64_t kKb = 1024;
constexpr uint64_t kMb = kKb * 1024;
constexpr uint64_t kGb = kMb * 1024;
// A block of 100 of the next smaller unit: the digits after the point count
// these blocks in the remainder.
constexpr uint64_t kBlocksOf100 = 100;

// "<whole> <unit>", or "<whole>.<blocks> <unit>" when the remainder holds a
// block of 100 smaller units.
std::wstring InUnits(uint64_t bytes, uint64_t unit, const wchar_t* name) {
  const uint64_t block = unit / kKb * kBlocksOf100;
  const uint64_t whole = bytes / unit;
  const uint64_t rest = bytes % unit;
  std::wstring text = std::to_wstring(whole);
  if (rest >= block) text += L"." + std::to_wstring(rest / block);
  return text + L" " + name;
}

}  // namespace

std::wstring FormatByteCount(uint64_t bytes) {
  if (bytes < kKb) return std::to_wstring(bytes) + L" Bytes";
  if (bytes < kMb) return InUnits(bytes, kKb, L"KB");
  if (bytes < kGb) return InUnits(bytes, kMb, L"MB");
  return InUnits(bytes, kGb, L"GB");
}

std::wstring FormatFreeSpace(IInstallPathPlatform& platform, wchar_t driveLetter) {
  uint64_t bytes = 0;
  if (platform.DriveType(driveLetter) != DRIVE_FIXED || !platform.TotalFreeBytes(driveLetter, bytes)) {
    bytes = 0;
  }
  return FormatByteCount(bytes);
}

std::wstring FormatFreeSpace(wchar_t driveLetter) {
  return FormatFreeSpace(RealInstallPathPlatform(), driveLetter);
}
