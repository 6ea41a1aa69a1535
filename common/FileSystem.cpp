/*
 * Path string helpers and attribute-based existence checks over the Win32 file API, plus the
 * user's special folders and the drive list. Each result is read again from the system on every
 * call.
 */
#include "common/FileSystem.h"

#include <shlobj.h>

#include <cwchar>

std::wstring WithBackslash(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 3 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FileNamePart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderPart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolderTree(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t slash = path.find_last_of(L'\\', path.size() - 2);
  // Parents are created first and their failure is ignored, so the final CreateDirectoryW alone
  // reports whether the tree stands. The slash > 2 test keeps recursion from reaching "C:\".
  if (slash != std::wstring::npos && slash > 2) CreateFolderTree(path.substr(0, slash));
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::wstring UserTempFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, path);
  // A result above MAX_PATH is the size needed, not a copied path, so it counts as unknown.
  return n == 0 || n > MAX_PATH ? std::wstring() : WithBackslash(path);
}

std::wstring UserAppDataFolder() {
  wchar_t path[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return std::wstring();
  }
  return WithBackslash(path);
}

bool LogicalDriveRoots(std::vector<std::wstring>& roots) {
  const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
  if (needed == 0) return false;
  std::vector<wchar_t> text(needed + 1, L'\0');
  const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(text.size()), text.data());
  // The second call returns the length without the final null, so a length at or above the buffer
  // means the list grew between the calls.
  if (length == 0 || length >= text.size()) return false;
  roots.clear();
  for (const wchar_t* root = text.data(); *root; root += wcslen(root) + 1) roots.emplace_back(root);
  return true;
}
