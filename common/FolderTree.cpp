#include "common/FolderTree.h"

#include <windows.h>

#include <vector>

#include "common/FileSystem.h"
#include "common/FileLinks.h"
#include "common/FinalPath.h"
#include "common/Handle.h"
#include "common/NtFileCalls.h"
#include "common/RunLog.h"
#include "common/WorkRoot.h"

// Nothing here is decided from a listing or used by name after a check: a
// listing gives names only; each entry is opened relative to its folder's
// held handle without following a link, judged by what its own handle
// reports, emptied through that handle and deleted by it. A folder swapped
// for a link after the listing is therefore met as the link, never entered.
namespace {

FolderListedHook gListedHook = nullptr;

// Where an entry that cannot be deleted now goes; null: nowhere.
using LeftOver = void (*)(const std::wstring& path);

// What a removal asks of an entry, the first that is granted: everything;
// no deletion, when another process holds the entry without delete sharing
// (a folder is still emptied); its attributes alone, which sharing never
// refuses (a file in use is still known for what it is, and left over).
constexpr ACCESS_MASK kAccessTries[] = {
    DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
    FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
    FILE_READ_ATTRIBUTES,
};

// An open entry and what its own handle says about it.
struct Entry {
  CHandle handle;
  ACCESS_MASK access = 0;
  DWORD refused = ERROR_SUCCESS;  // why more access was refused, if it was
  BY_HANDLE_FILE_INFORMATION info = {};
  std::wstring reported;  // the file system's name of the handle
  std::wstring path;      // the full path, for what is left over and the log

  bool IsLink() const { return IsLinkAttributes(info.dwFileAttributes); }
  bool IsFolder() const { return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool Allows(ACCESS_MASK wanted) const { return (access & wanted) == wanted; }
};

// Writes what became of |path|, with the last error.
void Log(const std::wstring& path, const wchar_t* what) {
  const DWORD error = GetLastError();
  runlog::Write(L"folders", path + L": " + what + L" (error " + std::to_wstring(error) + L")");
}

// The absolute form of |path| without trailing separators, with the prefix
// that lifts the length limit; empty when it cannot be resolved.
std::wstring LongFullPath(const std::wstring& path) {
  std::wstring full = FullPath(path);
  if (full.empty()) return full;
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

// Upper case by simple case mapping: no character is ignored or joined, as
// a linguistic comparison would.
std::wstring Upper(const std::wstring& text) {
  std::wstring upper(text.size(), L'\0');
  if (!text.empty()) {
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()),
                 &upper[0], static_cast<int>(upper.size()));
  }
  return upper;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && Upper(a) == Upper(b);
}

// The handle reports the name an entry |name| of |folder| has (a volume's
// root reports "\").
bool IsNamedEntryOf(const Entry& entry, const Entry& folder, const std::wstring& name) {
  std::wstring expected = folder.reported;
  if (expected.empty() || expected.back() != L'\\') expected += L'\\';
  return SameName(entry.reported, expected + name);
}

// Opens |name| of the held |folder| and reads what its handle says. False,
// with nothing done, when it cannot be opened or the handle is not the
// entry itself: Wine opens a host link's target even when asked for the
// link, and its handle then reports the target's name.
bool OpenEntry(const Entry& folder, const std::wstring& name, Entry* entry) {
  entry->path = folder.path + L"\\" + name;
  DWORD error = ERROR_ACCESS_DENIED;
  for (const ACCESS_MASK access : kAccessTries) {
    error = OpenRelative(folder.handle.Get(), name, access, &entry->handle);
    entry->access = access;
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) break;
    entry->refused = error;
  }
  if (error != ERROR_SUCCESS) {
    Log(entry->path, L"cannot be opened, left alone");
    return false;
  }
  if (!GetFileInformationByHandle(entry->handle.Get(), &entry->info) ||
      !ReportedName(entry->handle.Get(), &entry->reported)) {
    Log(entry->path, L"its handle tells nothing, left alone");
    return false;
  }
  if (!IsNamedEntryOf(*entry, folder, name)) {
    SetLastError(kLinkRefusedError);
    Log(entry->path, L"opens as something else (a link that was followed), left alone");
    return false;
  }
  return true;
}

bool Failed(const Entry& entry, LeftOver leftOver) {
  Log(entry.path, leftOver ? L"cannot be deleted, left for the restart" : L"cannot be deleted");
  if (leftOver) leftOver(entry.path);
  return false;
}

// Deletes the entry by its handle, made writable first. A file with more
// names than this one keeps its attributes: they are those of what the
// other names lead to.
bool DeleteOpened(const Entry& entry, LeftOver leftOver) {
  if (!entry.Allows(DELETE | FILE_WRITE_ATTRIBUTES)) {
    SetLastError(entry.refused);
    return Failed(entry, leftOver);
  }
  if ((entry.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) && entry.info.nNumberOfLinks <= 1) {
    SetAttributesByHandle(entry.handle.Get(), FILE_ATTRIBUTE_NORMAL);
  }
  return DeleteByHandle(entry.handle.Get()) || Failed(entry, leftOver);
}

// A link goes alone, by its own handle, and is never left for the restart:
// by then anything could stand at its path.
bool DeleteLink(const Entry& link) {
  if (link.Allows(DELETE) && DeleteByHandle(link.handle.Get())) {
    runlog::Write(L"folders", link.path + L": a link, removed alone");
    return true;
  }
  Log(link.path, L"a link that cannot be removed, left alone");
  return false;
}

bool RemoveOpened(const Entry& entry, LeftOver leftOver);

bool RemoveEntry(const Entry& folder, const std::wstring& name, LeftOver leftOver) {
  Entry entry;
  return OpenEntry(folder, name, &entry) && RemoveOpened(entry, leftOver);
}

// Removes every entry of the held folder; goes on after a failure and
// reports whether all went.
bool RemoveEntries(const Entry& folder, LeftOver leftOver) {
  if (!folder.Allows(FILE_LIST_DIRECTORY)) {
    SetLastError(folder.refused);
    Log(folder.path, L"cannot be listed");
    return false;
  }
  std::vector<std::wstring> names;
  bool complete = ListEntryNames(folder.handle.Get(), &names);
  if (!complete) Log(folder.path, L"cannot be listed to its end");
  if (gListedHook) gListedHook(folder.path);
  for (const std::wstring& name : names) complete = RemoveEntry(folder, name, leftOver) && complete;
  return complete;
}

// Each entry's handle closes when the call for it returns, so a folder's
// entries are gone before the folder's own deletion is asked for.
bool RemoveOpened(const Entry& entry, LeftOver leftOver) {
  if (entry.IsLink()) return DeleteLink(entry);
  const bool emptied = !entry.IsFolder() || RemoveEntries(entry, leftOver);
  return DeleteOpened(entry, leftOver) && emptied;
}

// The folder above the top, opened by its path (the caller's), so that the
// top is opened and judged as an entry of it like every entry below.
bool OpenParent(const std::wstring& folder, Entry* parent) {
  const std::size_t cut = folder.rfind(L'\\');
  parent->path = folder.substr(0, cut);
  const std::wstring open = parent->path + L"\\";
  parent->handle.Reset(CreateFileW(open.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return parent->handle.Valid() && ReportedName(parent->handle.Get(), &parent->reported);
}

bool DeleteTop(const std::wstring& path, LeftOver leftOver) {
  if (path.size() < 4) return false;
  const std::wstring folder = LongFullPath(path);
  if (folder.empty() || IsRootOrTooShort(folder)) return false;
  Entry parent;
  Entry top;
  if (!OpenParent(folder, &parent) ||
      !OpenEntry(parent, folder.substr(parent.path.size() + 1), &top) || !top.IsFolder()) {
    return false;
  }
  parent.handle.Reset();
  // A link standing where the folder belongs goes alone; its target stays.
  return RemoveOpened(top, leftOver);
}

}  // namespace

bool DeleteFolderTree(const std::wstring& path) { return DeleteTop(path, nullptr); }

void SetFolderListedHookForTesting(FolderListedHook hook) { gListedHook = hook; }

void DeleteFolderTreeOrScheduleAtReboot(const std::wstring& path) {
  DeleteTop(path, [](const std::wstring& left) { ScheduleDeleteInWorkRoot(left); });
}
