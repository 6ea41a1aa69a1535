#include "common/FolderTree.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "common/FileSystem.h"
#include "common/FileLinks.h"
#include "common/FindHandle.h"

namespace {

FolderListedHook gListedHook = nullptr;

// Where an entry that cannot be deleted now goes; null: nowhere.
using LeftOver = void (*)(const std::wstring& path);

bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

// The absolute form of |path| without trailing separators, with the prefix
// that lifts the length limit; empty when it cannot be resolved.
std::wstring LongFullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> text(needed + 1, L'\0');
  const DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(text.size()), text.data(), nullptr);
  if (length == 0 || length >= text.size()) return std::wstring();
  std::wstring full(text.data(), length);
  while (!full.empty() && IsPathSeparator(full.back())) full.pop_back();
  if (full.compare(0, 4, L"\\\\?\\") == 0) return full;
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// A drive root ("\\?\C:") or a share's root has nothing above it to keep.
bool IsRootOrTooShort(const std::wstring& longPath) {
  const std::wstring tail = longPath.substr(4);
  if (tail.size() < 4) return true;
  if (tail.compare(0, 4, L"UNC\\") != 0) return false;
  const std::size_t share = tail.find(L'\\', 4);
  return share == std::wstring::npos || tail.find(L'\\', share + 1) == std::wstring::npos;
}

bool Failed(const std::wstring& path, LeftOver leftOver) {
  if (leftOver) leftOver(path);
  return false;
}

// A read-only file is made writable first; a link is deleted as it is (its
// attributes would be the target's).
bool DeleteOneFile(const std::wstring& file, DWORD attributes, LeftOver leftOver) {
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(file.c_str()) != FALSE || Failed(file, leftOver);
}

bool RemoveTree(const std::wstring& folder, LeftOver leftOver);

bool DeleteEntry(const std::wstring& child, DWORD attributes, LeftOver leftOver) {
  if (IsLinkAttributes(attributes)) return RemoveLink(child);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveTree(child, leftOver);
  return DeleteOneFile(child, attributes, leftOver);
}

// Deletes every entry of |folder|; goes on after a failure and reports
// whether all went. Child paths are built at full length: a cut path could
// name another file.
bool DeleteEntries(const std::wstring& folder, LeftOver leftOver) {
  WIN32_FIND_DATAW found = {};
  CFindHandle search(folder, found);
  if (!search.Valid()) return true;
  if (gListedHook) gListedHook(folder);
  bool complete = true;
  do {
    if (IsDotEntry(found.cFileName)) continue;
    const std::wstring child = folder + L"\\" + found.cFileName;
    complete = DeleteEntry(child, found.dwFileAttributes, leftOver) && complete;
  } while (search.Next(found));
  return complete;
}

bool RemoveTree(const std::wstring& folder, LeftOver leftOver) {
  const bool entries = DeleteEntries(folder, leftOver);
  if (RemoveDirectoryW(folder.c_str())) return entries;
  return Failed(folder, leftOver);
}

bool DeleteTop(const std::wstring& path, LeftOver leftOver) {
  if (path.size() < 4) return false;
  const std::wstring folder = LongFullPath(path);
  if (folder.empty() || IsRootOrTooShort(folder)) return false;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  // A link standing where the folder belongs goes alone; its target stays.
  if (IsLinkAttributes(attributes)) return RemoveLink(folder);
  return RemoveTree(folder, leftOver);
}


}  // namespace

bool DeleteFolderTree(const std::wstring& path) { return DeleteTop(path, nullptr); }

void SetFolderListedHookForTesting(FolderListedHook hook) { gListedHook = hook; }

void DeleteFolderTreeOrScheduleAtReboot(const std::wstring& path) {
  DeleteTop(path, &ScheduleDeleteAtReboot);
}
