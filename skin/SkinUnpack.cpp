#include "skin/SkinUnpack.h"

#include <windows.h>

#include "common/FileSystem.h"
#include "common/PrivateFolder.h"
#include "skin/SkinFolders.h"
#include "cabinet/ResourceUnpacker.h"

namespace {

constexpr wchar_t kFolderName[] = L"{A44B7723-4283-41b8-B9C0-6B1983C61382}.tmp";
constexpr unsigned kSkinResourceId = 324;

bool UnpackInto(const std::wstring& base) {
  if (base.empty()) return false;
  // The name is fixed: whatever stands there (an earlier run's folder, or
  // anything another process put there) goes, and a new folder is made.
  const std::wstring target = base + kFolderName;
  return RecreatePrivateFolder(target) &&
         UnpackResourceInto(nullptr, L"CAB", kSkinResourceId, target, base);
}

void ScheduleDeletes(const std::wstring& target) {
  for (const wchar_t* part : {L"\\themes\\NewInstallAir\\NewInstallAir.ui",
                              L"\\themes\\theme_NewInstallAir.xml", L"\\themes\\NewInstallAir",
                              L"\\themes", L"\\sites.dll", L""}) {
    ScheduleDeleteAtReboot(target + part);
  }
}

}  // namespace

namespace {

std::wstring UnpackSomewhere() {
  const std::wstring temp = UserTempFolder();
  if (UnpackInto(temp)) return temp + kFolderName;
  const std::wstring appData = UserAppDataFolder();
  if (!UnpackInto(appData)) return std::wstring();
  ScheduleDeletes(appData + kFolderName);
  return appData + kFolderName;
}

}  // namespace

std::wstring UnpackSkin() {
  const std::wstring folder = UnpackSomewhere();
  if (!folder.empty()) SetSkinUnpackFolder(folder);
  return folder;
}
