#include "config/DefaultInstallFolderFiles.h"

#include <windows.h>

#include <objbase.h>

#include <cwchar>
#include <vector>

#include "common/Handle.h"
#include "config/DefaultInstallFolder.h"
#include "config/DefaultInstallFolderPaths.h"
#include "common/TextConvert.h"

namespace {

// Owns a FindFirstFile search.
class CFindHandle {
 public:
  CFindHandle(const std::wstring& folder, WIN32_FIND_DATAW& found)
      : handle_(FindFirstFileW((folder + L"\\*").c_str(), &found)) {}
  ~CFindHandle() {
    if (Valid()) FindClose(handle_);
  }
  CFindHandle(const CFindHandle&) = delete;
  CFindHandle& operator=(const CFindHandle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Next(WIN32_FIND_DATAW& found) const { return FindNextFileW(handle_, &found) != FALSE; }

 private:
  HANDLE handle_;
};

// The folders IsFolderWritable created, removed again (deepest first) when
// it is done.
class CCreatedFolders {
 public:
  CCreatedFolders() = default;
  ~CCreatedFolders() {
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) RemoveDirectoryW(it->c_str());
  }
  CCreatedFolders(const CCreatedFolders&) = delete;
  CCreatedFolders& operator=(const CCreatedFolders&) = delete;
  void Add(const std::wstring& folder) { folders_.push_back(folder); }

 private:
  std::vector<std::wstring> folders_;
};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

bool StartsWithDriveRoot(const std::wstring& path) {
  if (path.size() < 3) return false;
  const wchar_t letter = path[0];
  const bool isLetter = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
  return isLetter && path[1] == L':' && IsSeparator(path[2]);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Creates every missing folder on the way to |path|, remembering them.
bool CreateMissingFolders(const std::wstring& path, CCreatedFolders& created) {
  const std::wstring walk = path + L"\\";
  for (std::size_t i = 3; i < walk.size(); ++i) {
    if (!IsSeparator(walk[i])) continue;
    const std::wstring folder = walk.substr(0, i);
    if (Exists(folder)) continue;
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      created.Add(folder);
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  return true;
}

// Writes, closes and deletes a test file named by a fresh GUID.
bool WriteTestFile(const std::wstring& folder) {
  GUID guid = {};
  if (FAILED(CoCreateGuid(&guid))) return false;
  const std::wstring file = installpaths::Join(folder, WritableTestFileName(guid) + L".tf");
  CHandle handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.Valid()) return false;
  static const char kContent[] = "OrvSafe write test";
  DWORD written = 0;
  const bool complete = WriteFile(handle.Get(), kContent, sizeof(kContent), &written, nullptr) &&
                        written == sizeof(kContent);
  handle.Reset();
  DeleteFileW(file.c_str());
  return complete;
}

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
  while (!full.empty() && IsSeparator(full.back())) full.pop_back();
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

bool RemoveTree(const std::wstring& folder);

// Deletes every entry of |folder|; links to folders are removed, not
// followed. Goes on after a failure and reports whether all went.
bool DeleteEntries(const std::wstring& folder) {
  WIN32_FIND_DATAW found = {};
  CFindHandle search(folder, found);
  if (!search.Valid()) return true;
  bool complete = true;
  do {
    if (IsDotEntry(found.cFileName)) continue;
    const std::wstring child = folder + L"\\" + found.cFileName;
    const DWORD attributes = found.dwFileAttributes;
    bool deleted = false;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      deleted = DeleteFileW(child.c_str()) != FALSE;
    } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      deleted = RemoveDirectoryW(child.c_str()) != FALSE;
    } else {
      deleted = RemoveTree(child);
    }
    complete = deleted && complete;
  } while (search.Next(found));
  return complete;
}

bool RemoveTree(const std::wstring& folder) {
  const bool entries = DeleteEntries(folder);
  return RemoveDirectoryW(folder.c_str()) && entries;
}

}  // namespace

std::wstring WritableTestFileName(const GUID& guid) { return GuidText(guid); }

bool IsFolderWritable(const std::wstring& path) {
  if (!StartsWithDriveRoot(path)) return false;
  CCreatedFolders created;
  return CreateMissingFolders(path, created) && WriteTestFile(path);
}

bool IsOrvSafeFolderFree(const std::wstring& path) {
  const std::wstring folder = installpaths::WithOrvSafe(path);
  WIN32_FIND_DATAW found = {};
  CFindHandle search(folder, found);
  if (!search.Valid()) return true;
  do {
    if (found.cFileName[0] != L'.') return false;
  } while (search.Next(found));
  return true;
}

bool DeleteFolderTree(const std::wstring& path) {
  if (path.size() < 4) return false;
  const std::wstring folder = LongFullPath(path);
  if (folder.empty() || IsRootOrTooShort(folder)) return false;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  // A link standing where the folder belongs goes alone; its target stays.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveDirectoryW(folder.c_str()) != FALSE;
  return RemoveTree(folder);
}

namespace installfiles {

bool IsExistingFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsNonEmptyFolder(const std::wstring& path) {
  WIN32_FIND_DATAW found = {};
  CFindHandle search(path, found);
  if (!search.Valid()) return false;
  do {
    if (!IsDotEntry(found.cFileName)) return true;
  } while (search.Next(found));
  return false;
}

}  // namespace installfiles
