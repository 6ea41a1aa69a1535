/*
 * The install-path rules' file-system work. It creates a path's missing levels while recording
 * each one for undoing. It probes whether a folder is writable by creating and deleting a
 * temporary file. It tests whether a folder lists nothing but names beginning with a dot.
 */
#include "wizard/InstallFolderChecks.h"

#include <shlobj.h>

#include <cstdio>
#include <memory>

#include "common/FileSystem.h"
#include "common/FindHandle.h"
#include "common/FolderCreationRecord.h"
#include "common/ScopedHandle.h"
#include "config/DefaultInstallFolderPaths.h"

namespace {

constexpr size_t kMaxWriteTestFolder = 260;
// With a non-zero unique number, GetTempFileNameW only builds the name and creates no file; the
// _wfopen below creates it.
constexpr UINT kWriteTestUnique = 10000;

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

DWORD CreateMissingFolders(const std::wstring& path, CFolderCreationRecord& record) {
  const std::wstring walk = path + L"\\";
  // The appended backslash makes the last level a step of its own. "C:\A\B" walks "C:", "C:\A",
  // "C:\A\B", and existing ones such as "C:" are skipped. Leading backslashes yield empty
  // prefixes, which are skipped too.
  for (size_t at = walk.find(L'\\'); at != std::wstring::npos; at = walk.find(L'\\', at + 1)) {
    const std::wstring folder = walk.substr(0, at);
    if (folder.empty() || PathExists(folder)) continue;
    const int error = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    // The walk stops at the first failure; folders already made stay in |record|.
    if (error != ERROR_SUCCESS) return static_cast<DWORD>(error);
    record.Add(folder);
  }
  return ERROR_SUCCESS;
}

bool CanWriteInFolder(const std::wstring& folder) {
  if (folder.empty() || folder.size() > kMaxWriteTestFolder) return false;
  wchar_t name[MAX_PATH] = {};
  if (GetTempFileNameW(folder.c_str(), L"~dt", kWriteTestUnique, name) == 0) return false;
  {
    // The inner scope closes the file before DeleteFileW runs. The delete's result is not checked.
    const std::unique_ptr<FILE, FileCloser> file(_wfopen(name, L"w"));
    if (!file) return false;
  }
  DeleteFileW(name);
  return true;
}

bool IsFolderEmpty(const std::wstring& folder) {
  WIN32_FIND_DATAW found = {};
  const CScopedHandle<FindHandleTraits> search(
      FindFirstFileW(installpaths::Join(folder, L"*.*").c_str(), &found));
  // A failed search, including on a folder that does not exist, counts as empty.
  if (!search.Valid()) return true;
  do {
    // Any name starting with '.' is skipped: ".", "..", and also names like ".config".
    if (found.cFileName[0] != L'.') return false;
  } while (FindNextFileW(search.Get(), &found));
  return true;
}
