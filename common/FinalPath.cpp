/*
 * Turns paths into their full and long forms and asks the system where an open handle really lies,
 * so a handle can be compared with the path it was opened by. CreateFileAt uses that comparison to
 * refuse a file reached through a swapped folder.
 */
#include "common/FinalPath.h"

#include <vector>

#include "common/FileLinks.h"
#include "common/FileSystem.h"
#include "common/TextConvert.h"

namespace {

// GetFinalPathNameByHandleW's flags: the normalised name, with a drive letter.
constexpr DWORD kFinalPathDos = 0;

using FinalPathFunction = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

// Resolved at run time: Windows XP lacks it.
FinalPathFunction FinalPathByHandle() {
  static const auto function = reinterpret_cast<FinalPathFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  return function;
}

}  // namespace

std::wstring WithoutLongPrefix(const std::wstring& path) {
  // The UNC form must be tested first, since it also begins with the plain "\\?\" prefix.
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
  if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
  return path;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> text(needed + 1, L'\0');
  const DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(text.size()), text.data(), nullptr);
  // A second length at or above the buffer means the result grew between the calls, so it counts
  // as unresolved.
  if (length == 0 || length >= text.size()) return std::wstring();
  return std::wstring(text.data(), length);
}

std::wstring LongPath(const std::wstring& full) {
  const DWORD needed = GetLongPathNameW(full.c_str(), nullptr, 0);
  if (needed == 0) return full;
  std::vector<wchar_t> text(needed + 1, L'\0');
  const DWORD length = GetLongPathNameW(full.c_str(), text.data(), static_cast<DWORD>(text.size()));
  if (length == 0 || length >= text.size()) return full;
  return std::wstring(text.data(), length);
}

std::wstring FinalPathOf(HANDLE handle) {
  const FinalPathFunction finalPath = FinalPathByHandle();
  if (!finalPath) return std::wstring();
  std::vector<wchar_t> text(MAX_PATH + 1, L'\0');
  DWORD length = finalPath(handle, text.data(), static_cast<DWORD>(text.size()), kFinalPathDos);
  // A buffer that is too small makes the call return the size needed, including the null, so one
  // retry with that size follows.
  if (length >= text.size()) {
    text.assign(length + 1, L'\0');
    length = finalPath(handle, text.data(), static_cast<DWORD>(text.size()), kFinalPathDos);
  }
  if (length == 0 || length >= text.size()) return std::wstring();
  return WithoutLongPrefix(std::wstring(text.data(), length));
}

bool OpensAt(HANDLE handle, const std::wstring& path) {
  if (!FinalPathByHandle()) return true;
  const std::wstring opened = FinalPathOf(handle);
  const std::wstring full = FullPath(path);
  // The path goes to long form because the system names an opened file by its long names, so
  // "C:\PROGRA~1\x" is compared as "C:\Program Files\x".
  return !opened.empty() && !full.empty() &&
         EqualsIgnoringCase(WithoutTrailingSeparators(opened),
                            WithoutTrailingSeparators(LongPath(full)));
}

namespace {

bool ReadInformation(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
  return GetFileInformationByHandle(handle, info) &&
         (info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

bool IsPlainFolder(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info = {};
  return ReadInformation(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsPlainFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info = {};
  // More than one name means the same data is reachable by another path, so the file is not plain.
  return ReadInformation(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && info.nNumberOfLinks == 1;
}

CHandle CreateFileAt(const std::wstring& path, DWORD flags) {
  // With no sharing, no other open of the file succeeds while this handle lives.
  CHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr));
  // A failed open is returned with its own last error; a handle that resolves elsewhere is closed.
  if (!file.Valid() || OpensAt(file.Get(), path)) return file;
  file.Reset();
  SetLastError(kLinkRefusedError);
  return file;
}
