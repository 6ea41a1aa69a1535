#include "skin/SkinUnpack.h"

#include <windows.h>

#include "common/FileSystem.h"
#include "common/PrivateFolder.h"
#include "common/WorkRoot.h"
#include "skin/SkinFolders.h"
#include "cabinet/ResourceUnpacker.h"

namespace {

constexpr wchar_t kFolderName[] = L"{A44B7723-4283-41b8-B9C0-6B1983C61382}.tmp";
constexpr unsigned kSkinResourceId = 324;

bool UnpackInto(const std::wstring& base) {
  if (base.empty()) return false;
  // The name is fixed: whatever stands there goes, and a new folder is made.
  const std::wstring target = base + kFolderName;
  return RecreatePrivateFolder(target) &&
         UnpackResourceInto(nullptr, L"CAB", kSkinResourceId, target, base);
}

// In the work root only: a folder the user can change is no place for a
// library the installer loads.
std::wstring UnpackSomewhere() {
  const std::wstring root = WorkFolder();
  return UnpackInto(root) ? root + kFolderName : std::wstring();
}

}  // namespace

std::wstring UnpackSkin() {
  const std::wstring folder = UnpackSomewhere();
  if (!folder.empty()) SetSkinUnpackFolder(folder);
  return folder;
}
