/*
 * Answers the file-system questions of the install-folder choice: whether a drive-letter path can
 * hold a written file, whether its OrvSafe folder has entries, and whether a path is a file or a
 * non-empty folder. IsFolderWritable first makes the folders missing on the way to the path,
 * recording them in a record local to the call, then writes and deletes a GUID-named test file;
 * both steps must succeed. The folder scans read entries through CFindHandle until one decides the
 * answer or the search ends.
 */
#include "config/DefaultInstallFolderFiles.h"

#include <windows.h>

#include <objbase.h>

#include <cwchar>

#include "common/FileSystem.h"
#include "common/FindHandle.h"
#include "common/FolderCreationRecord.h"
#include "common/Handle.h"
#include "config/DefaultInstallFolder.h"
#include "config/DefaultInstallFolderPaths.h"
#include "common/TextConvert.h"

namespace {

bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

bool StartsWithDriveRoot(const std::wstring& path) {
  if (path.size() < 3) return false;
  const wchar_t letter = path[0];
  const bool isLetter = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
  // Only a letter, a colon and a separator qualify, so relative paths, UNC paths and anything
  // shorter than three characters, such as "C:", are refused before any folder is made.
  return isLetter && path[1] == L':' && IsPathSeparator(path[2]);
}

// Creates every missing folder on the way to |path|, remembering them.
bool CreateMissingFolders(const std::wstring& path, CFolderCreationRecord& created) {
  // The appended backslash lets the loop create the last folder too, and starting at 3 skips the
  // root separator: for "C:\A\B" the separators at 4 and 6 give "C:\A", then "C:\A\B".
  const std::wstring walk = path + L"\\";
  for (std::size_t i = 3; i < walk.size(); ++i) {
    if (!IsPathSeparator(walk[i])) continue;
    const std::wstring folder = walk.substr(0, i);
    if (PathExists(folder)) continue;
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
  // CREATE_NEW with no sharing fails rather than open an existing file; the 19 bytes written
  // include kContent's terminating zero.
  CHandle handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.Valid()) return false;
  static const char kContent[] = "OrvSafe write test";
  DWORD written = 0;
  const bool complete = WriteFile(handle.Get(), kContent, sizeof(kContent), &written, nullptr) &&
                        written == sizeof(kContent);
  // The handle is closed before the delete, because a file held open without delete sharing cannot
  // be deleted.
  handle.Reset();
  DeleteFileW(file.c_str());
  return complete;
}

}  // namespace

std::wstring WritableTestFileName(const GUID& guid) { return GuidText(guid); }

bool IsFolderWritable(const std::wstring& path) {
  if (!StartsWithDriveRoot(path)) return false;
  CFolderCreationRecord created;
  return CreateMissingFolders(path, created) && WriteTestFile(path);
}

bool IsOrvSafeFolderFree(const std::wstring& path) {
  const std::wstring folder = installpaths::WithOrvSafe(path);
  WIN32_FIND_DATAW found = {};
  CFindHandle search(folder, found);
  if (!search.Valid()) return true;
  do {
    // An entry whose name begins with "." is passed over; the first other entry makes the folder
    // taken.
    if (found.cFileName[0] != L'.') return false;
  } while (search.Next(found));
  return true;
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
