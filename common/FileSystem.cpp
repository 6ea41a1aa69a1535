#include "common/FileSystem.h"

#include <shlobj.h>

namespace {

std::wstring WithBackslash(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Deletes everything below |path| and then the folder; what cannot be
// deleted is handed to |leftOver|. Child paths are built at full length: a
// cut path could name another file.
template <typename LeftOver>
bool RemoveTree(const std::wstring& path, LeftOver leftOver) {
  bool all = true;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((WithBackslash(path) + L"*.*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = WithBackslash(path) + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        all = RemoveTree(child, leftOver) && all;
        continue;
      }
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileW(child.c_str())) {
        leftOver(child);
        all = false;
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  if (RemoveDirectoryW(path.c_str())) return all;
  leftOver(path);
  return false;
}

void ScheduleDeleteAtReboot(const std::wstring& path) {
  MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolderTree(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t slash = path.find_last_of(L'\\', path.size() - 2);
  if (slash != std::wstring::npos && slash > 2) CreateFolderTree(path.substr(0, slash));
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::wstring UserTempFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, path);
  return n == 0 || n > MAX_PATH ? std::wstring() : WithBackslash(path);
}

std::wstring UserAppDataFolder() {
  wchar_t path[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return std::wstring();
  }
  return WithBackslash(path);
}

bool RemoveFolderTree(const std::wstring& path) {
  if (!Exists(path)) return false;
  return RemoveTree(path, [](const std::wstring&) {});
}

void RemoveFolderTreeOrScheduleAtReboot(const std::wstring& path) {
  if (Exists(path)) RemoveTree(path, ScheduleDeleteAtReboot);
}
