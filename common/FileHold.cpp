/*
 * Opens a file for reading with only read sharing, keeps its handle and path together, and refuses
 * links and folders. A test hook can run between that check and a later use by path.
 */
#include "common/FileHold.h"

namespace {

CFileHold::UseHook gUseHook = nullptr;

}  // namespace

bool CFileHold::Open(const std::wstring& path) {
  // Any earlier hold ends first, so a failed open leaves the object empty.
  Release();
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(file.Get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    SetLastError(ERROR_CANT_ACCESS_FILE);
    return false;
  }
  file_ = std::move(file);
  path_ = path;
  return true;
}

void CFileHold::Release() {
  file_.Reset();
  path_.clear();
}

void CFileHold::BeforeUse() const {
  if (gUseHook) gUseHook(path_);
}

void CFileHold::SetUseHookForTesting(UseHook hook) { gUseHook = hook; }
