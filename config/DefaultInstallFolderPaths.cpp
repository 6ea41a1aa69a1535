/*
 * Builds the path texts of the folder choice: the OrvSafe suffix test and append, joins with one
 * backslash, and drive-letter swaps.
 */
#include "config/DefaultInstallFolderPaths.h"
#include "common/FileSystem.h"

#include <windows.h>

namespace installpaths {
namespace {

constexpr wchar_t kOrvSafeTail[] = L"\\OrvSafe";
// A backslash and seven letters, so "D:\MyOrvSafe" does not end in the tail and gains "\OrvSafe".
constexpr std::size_t kOrvSafeTailLength = 8;

}  // namespace

bool EndsWithOrvSafe(const std::wstring& path) {
  return path.size() >= kOrvSafeTailLength &&
         _wcsicmp(path.c_str() + path.size() - kOrvSafeTailLength, kOrvSafeTail) == 0;
}

std::wstring WithOrvSafe(const std::wstring& path) {
  return EndsWithOrvSafe(path) ? path : Join(path, L"OrvSafe");
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && IsPathSeparator(folder.back())) return folder + name;
  return folder + L"\\" + name;
}

// Only the first character changes: "C:\Program Files" with 'D' gives "D:\Program Files"; an empty
// path stays empty.
std::wstring OnDrive(std::wstring path, wchar_t letter) {
  if (!path.empty()) path[0] = letter;
  return path;
}

}  // namespace installpaths
