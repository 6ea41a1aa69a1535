/*
 * Finds the installed client's folder and the version of one of its files. ClientFileVersion first
 * asks the update configuration (the registry, then the folder's ini file), and only when that
 * gives nothing does it read the file itself: the version resource for executable-type files, or a
 * version comment for skin files. Case-insensitive suffix tests choose the route, and unknown
 * suffixes give empty text.
 */
#include "net/CloudApiVersions.h"

#include <windows.h>

#include <cwctype>

#include "common/Handle.h"
#include "common/Registry.h"
#include "common/VersionText.h"

namespace {

constexpr wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvsafe.exe";
constexpr wchar_t kUpdateConfig[] = L"SOFTWARE\\OrvSafe\\LiveUp\\updatecfg";
constexpr unsigned kVersionResourceLimit = 16 * 1024 - 1;
constexpr size_t kSkinReadLimit = 64 * 1024;

bool EndsWith(const std::wstring& text, const wchar_t* suffix) {
  const size_t length = wcslen(suffix);
  return text.size() >= length && _wcsicmp(text.c_str() + text.size() - length, suffix) == 0;
}

std::wstring FromUpdateConfig(const std::wstring& folder, const std::wstring& fileName) {
  std::wstring version;
  // The registry entry is a subkey of the update configuration named after the file, with its
  // "ver" value.
  if (ReadRegText(HKEY_LOCAL_MACHINE, kUpdateConfig + std::wstring(L"\\") + fileName, L"ver", 512,
                  &version) && !version.empty()) {
    return version;
  }
  if (folder.empty()) return std::wstring();
  wchar_t buffer[128] = {};
  const std::wstring ini = folder + L"updatecfg.ini";
  // The ini file has one section per file name; an answer longer than the 128-character buffer is
  // cut short.
  GetPrivateProfileStringW(fileName.c_str(), L"ver", L"", buffer, 128, ini.c_str());
  return buffer;
}

std::wstring FromSkinFile(const std::wstring& path) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return std::wstring();
  // At most 64 KiB are read, so a version comment further into the file is not found.
  std::string text(kSkinReadLimit, '\0');
  DWORD read = 0;
  if (!ReadFile(file.Get(), &text[0], static_cast<DWORD>(text.size()), &read, nullptr)) {
    return std::wstring();
  }
  text.resize(read);
  return SkinCommentVersion(text);
}

}  // namespace

std::wstring InstalledClientFolder() {
  std::wstring folder;
  if (!ReadRegText(HKEY_LOCAL_MACHINE, kAppPaths, L"Path", MAX_PATH * sizeof(wchar_t), &folder) ||
      folder.empty()) {
    return std::wstring();
  }
  // The trailing backslash lets callers join a file name directly, as ClientFileVersion and
  // FromUpdateConfig do.
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

std::wstring ClientFileVersion(const std::wstring& folder, const std::wstring& fileName) {
  const std::wstring configured = FromUpdateConfig(folder, fileName);
  // A configured version wins. Without a folder there is no file to read, so the configured
  // result, possibly empty, is returned.
  if (!configured.empty() || folder.empty()) return configured;
  const std::wstring path = folder + fileName;
  std::wstring version;
  // The first matching suffix decides, and a failed resource read then gives empty text without
  // trying the other routes.
  for (const wchar_t* suffix : {L".exe", L".tpi", L".dll", L".sys"}) {
    if (EndsWith(fileName, suffix)) {
      return GetFileVersionText(path, &version, kVersionResourceLimit) ? version : std::wstring();
    }
  }
  if (EndsWith(fileName, L".ui") || EndsWith(fileName, L".xml")) return FromSkinFile(path);
  return std::wstring();
}

std::wstring SkinCommentVersion(const std::string& text) {
  static const char kMarker[] = "<!--Orvskin ver=";
  size_t at = text.find(kMarker);
  if (at == std::string::npos) return std::wstring();
  at += sizeof(kMarker) - 1;
  // One optional quote of either kind is skipped. Then digits and dots are collected up to the
  // first other byte, so a marker followed by "2.0.1" yields 2.0.1.
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) ++at;
  std::wstring version;
  while (at < text.size() && (std::iswdigit(static_cast<unsigned char>(text[at])) || text[at] == '.')) {
    version += static_cast<wchar_t>(text[at++]);
  }
  return version;
}
