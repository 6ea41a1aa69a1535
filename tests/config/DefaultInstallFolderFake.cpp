/*
 * Answers every platform query from the public fields a test sets. The calls a search may repeat
 * or act on are appended to calls as "kind detail" strings, and Calls filters that log by kind so
 * a test can assert which paths were probed and in what order. Drive type, file checks, the tick
 * count and the driver state answer without logging.
 */
#include "tests/config/DefaultInstallFolderFake.h"

#include <cwctype>

// Each match keeps the text after the kind and its space, so "writable C:\x" gives "C:\x" when the
// kind is "writable".
std::vector<std::wstring> CFakeFolderPlatform::Calls(const std::wstring& kind) const {
  std::vector<std::wstring> found;
  const std::wstring prefix = kind + L" ";
  for (const std::wstring& call : calls) {
    if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call.substr(prefix.size()));
  }
  return found;
}

void CFakeFolderPlatform::Log(const wchar_t* kind, const std::wstring& detail) {
  calls.push_back(std::wstring(kind) + L" " + detail);
}

// Only paths that begin with a letter and a colon are answered, looked up by the upper-cased
// letter. Other paths and unlisted drives report failure, but the call is still logged.
bool CFakeFolderPlatform::FreeSpaceMb(const std::wstring& path, int64_t& megabytes) {
  Log(L"free", path);
  if (path.size() < 2 || path[1] != L':') return false;
  const auto it = freeMb.find(static_cast<wchar_t>(std::towupper(path[0])));
  if (it == freeMb.end()) return false;
  megabytes = it->second;
  return true;
}

bool CFakeFolderPlatform::LogicalDrives(std::vector<std::wstring>& list) {
  Log(L"drives", L"");
  if (!drivesReadable) return false;
  list = roots;
  return true;
}

UINT CFakeFolderPlatform::DriveType(const std::wstring& root) {
  // Unlisted drives count as fixed. The root's first character is read without a length check, so
  // root must not be empty.
  const auto it = driveTypes.find(root[0]);
  return it == driveTypes.end() ? DRIVE_FIXED : it->second;
}

bool CFakeFolderPlatform::ProgramFilesFolder(bool create, std::wstring& path) {
  Log(L"program-files", create ? L"create" : L"look");
  if (!programFilesKnown) return false;
  path = programFiles;
  return true;
}

DWORD CFakeFolderPlatform::TickCount() { return tick; }

bool CFakeFolderPlatform::IsSolidStateDrive(wchar_t letter) {
  Log(L"ssd", std::wstring(1, letter));
  return solidState.count(letter) != 0;
}

bool CFakeFolderPlatform::IsClientDriverRunning() { return driverRunning; }

bool CFakeFolderPlatform::IsFolderWritable(const std::wstring& path) {
  Log(L"writable", path);
  return writable(path);
}

bool CFakeFolderPlatform::IsOrvSafeFolderFree(const std::wstring& path) {
  Log(L"orvsafe-free", path);
  return orvSafeFree(path);
}

// A tree deletion succeeds unless its path is listed as undeletable, and after that the folder no
// longer counts as non-empty.
bool CFakeFolderPlatform::DeleteFolderTree(const std::wstring& path) {
  Log(L"delete-tree", path);
  if (undeletableFolders.count(path)) return false;
  nonEmptyFolders.erase(path);
  return true;
}

bool CFakeFolderPlatform::IsFile(const std::wstring& path) { return files.count(path) != 0; }

bool CFakeFolderPlatform::RemoveFile(const std::wstring& path) {
  Log(L"remove-file", path);
  return files.erase(path) != 0;
}

bool CFakeFolderPlatform::IsNonEmptyFolder(const std::wstring& path) {
  return nonEmptyFolders.count(path) != 0;
}
