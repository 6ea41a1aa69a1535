/*
 * Tests attributes and paths for reparse points, and removes a link through the handle that proved
 * it one, so a target swapped in meanwhile is not deleted.
 */
#include "common/FileLinks.h"

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "common/NtFileCalls.h"

bool IsLinkAttributes(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsLink(const std::wstring& path) {
  return IsLinkAttributes(GetFileAttributesW(WithoutTrailingSeparators(path).c_str()));
}

bool RemoveLink(const std::wstring& path) {
  const std::wstring link = WithoutTrailingSeparators(path);
  // OPEN_REPARSE_POINT opens the link rather than its target, BACKUP_SEMANTICS lets folder links
  // open, and full sharing keeps other holders from blocking the open.
  CHandle handle(CreateFileW(link.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                             nullptr));
  if (!handle.Valid()) return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(handle.Get(), &info) || !IsLinkAttributes(info.dwFileAttributes)) {
    return false;
  }
  // Deleted by the handle that showed the link: whatever stands at the path
  // by now, only the link goes.
  return DeleteByHandle(handle.Get());
}
