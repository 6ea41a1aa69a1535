/*
 * Snapshots the temporary folder and the watched registry keys when a CLeftoverWatch is built, and
 * later reports what a run added: new temp entries, new registry values, and firewall entries that
 * the trace file shows were added but not removed. Temp entries are filtered against names kept on
 * purpose and against paths already queued for deletion at restart. Registry keys whose path names
 * a cache are skipped together with their subkeys. Describe joins all three lists into one text
 * for a failure message.
 */
#include "tests/support/Leftovers.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// A watched key: its root handle, the short root name used in reported paths, and the subkey path.
struct RegistryRoot {
  HKEY root;
  const wchar_t* name;
  const wchar_t* path;
};

// Where the installer may write, 32-bit view.
const RegistryRoot kWatchedKeys[] = {
    {HKEY_CURRENT_USER, L"HKCU", L"Software\\OrvSafe"},
    {HKEY_LOCAL_MACHINE, L"HKLM", L"SOFTWARE\\OrvSafe"},
    {HKEY_LOCAL_MACHINE, L"HKLM",
     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvsafe.exe"},
};

// The caches the installer keeps on purpose: machine identifier, cloud
// answers, disk media.
constexpr const wchar_t* kCacheKeys[] = {L"\\Liveup", L"\\OrvEntSecurity", L"\\softmgr"};

bool IsCache(const std::wstring& path) {
  for (const wchar_t* cache : kCacheKeys) {
    // This is a plain substring match, so any key whose path contains one of these names, at any
    // depth, is skipped with all its subkeys.
    if (path.find(cache) != std::wstring::npos) return true;
  }
  return false;
}

void ListValues(HKEY root, const std::wstring& shown, const std::wstring& path,
                std::vector<std::wstring>* out) {
  if (IsCache(path)) return;
  HKEY key = nullptr;
  // KEY_WOW64_32KEY reads the 32-bit view on a 64-bit system; a key that is missing adds nothing.
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
    return;
  }
  wchar_t name[512];
  for (DWORD i = 0;; ++i) {
    // The length is reset on each pass because the call overwrites it with the name's length; a
    // name that does not fit makes the call fail and ends the listing.
    DWORD length = 512;
    if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    // Each value is reported as the short root name, the key path and the value name joined by
    // backslashes.
    out->push_back(shown + L"\\" + path + L"\\" + name);
  }
  // Subkey names are collected first and recursed into only after the key is closed, so each level
  // holds a single open handle at a time.
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    DWORD length = 512;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    subkeys.push_back(name);
  }
  RegCloseKey(key);
  for (const std::wstring& subkey : subkeys) ListValues(root, shown, path + L"\\" + subkey, out);
}

std::vector<std::wstring> RegistryValues() {
  std::vector<std::wstring> values;
  for (const RegistryRoot& watched : kWatchedKeys) {
    ListValues(watched.root, watched.name, watched.path, &values);
  }
  return values;
}

std::wstring TempFolder() {
  wchar_t path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, path);
  return path;
}

std::vector<std::wstring> TempEntries() {
  std::vector<std::wstring> entries;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((TempFolder() + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") entries.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

// What a run may leave in the temporary folder on purpose: its run log,
// when no other place was asked for; the skin's and the network library's
// folders, whose names are fixed and which every run replaces; and the
// tests' own folders.
constexpr const wchar_t* kKeptTempPrefixes[] = {
    L"OrvEntInstaller_", L"{A44B7723-4283-41b8-B9C0-6B1983C61382}.tmp",
    L"{5D71384B-38EA-4fe7-8C03-64840F939E27}", L"orvtest-"};

bool IsKeptTempEntry(const std::wstring& name) {
  for (const wchar_t* prefix : kKeptTempPrefixes) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::wstring Lower(std::wstring text) {
  CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

// The paths the system deletes at the next restart (delayed deletes have an
// empty target), lower case, without the "\??\" prefix.
std::vector<std::wstring> DeletesAtRestart() {
  std::vector<std::wstring> paths;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return paths;
  }
  DWORD size = 0;
  std::vector<wchar_t> data;
  if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) ==
      ERROR_SUCCESS) {
    // The two extra zeros keep the multi-string terminated even when the stored data lacks its
    // terminators, so the walk below stops.
    data.resize(size / sizeof(wchar_t) + 2, L'\0');
    RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                     reinterpret_cast<BYTE*>(data.data()), &size);
  }
  RegCloseKey(key);
  for (size_t at = 0; at < data.size() && data[at];) {
    const std::wstring source = data.data() + at;
    at += source.size() + 1;
    const std::wstring target = at < data.size() ? data.data() + at : L"";
    at += target.size() + 1;
    if (!target.empty()) continue;
    paths.push_back(Lower(source.rfind(L"\\??\\", 0) == 0 ? source.substr(4) : source));
  }
  return paths;
}

std::vector<std::wstring> Added(const std::vector<std::wstring>& before,
                                const std::vector<std::wstring>& after) {
  // An order-preserving difference by exact match: a name that was present before is never
  // reported, even if it was replaced in the meantime.
  std::vector<std::wstring> added;
  for (const std::wstring& entry : after) {
    if (std::find(before.begin(), before.end(), entry) == before.end()) added.push_back(entry);
  }
  return added;
}

std::string Narrow(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  // The size includes the terminator, so the string is one character shorter; a failed or empty
  // conversion gives an empty string.
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
  return out;
}

}  // namespace

CLeftoverWatch::CLeftoverWatch()
    : tempBefore_(TempEntries()), registryBefore_(RegistryValues()) {}

std::vector<std::wstring> CLeftoverWatch::NewTempEntries() const {
  std::vector<std::wstring> added = Added(tempBefore_, TempEntries());
  const std::vector<std::wstring> deletes = DeletesAtRestart();
  // Both the folder and each name are lowered so that a temp entry matches the lower-case restart
  // list regardless of case.
  const std::wstring temp = Lower(TempFolder());
  added.erase(std::remove_if(added.begin(), added.end(),
                             [&](const std::wstring& name) {
                               // What stays in use until the end goes at the next restart.
                               const std::wstring path = temp + Lower(name);
                               return IsKeptTempEntry(name) ||
                                      std::find(deletes.begin(), deletes.end(), path) != deletes.end();
                             }),
              added.end());
  return added;
}

std::vector<std::wstring> CLeftoverWatch::NewRegistryValues() const {
  return Added(registryBefore_, RegistryValues());
}

std::vector<std::string> CLeftoverWatch::FirewallEntriesLeft() const {
  std::map<std::string, int> added;
  std::ifstream in(Narrow(trace_));
  for (std::string line; std::getline(in, line);) {
    // Each add raises and each remove lowers a per-name count, so a name added twice and removed
    // once is still left; a missing trace file gives an empty list.
    if (line.rfind("add ", 0) == 0) ++added[line.substr(4)];
    if (line.rfind("remove ", 0) == 0) --added[line.substr(7)];
  }
  std::vector<std::string> left;
  for (const auto& [name, count] : added) {
    if (count > 0) left.push_back(name);
  }
  return left;
}

bool CLeftoverWatch::FirewallTouched() const {
  return GetFileAttributesW(trace_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string CLeftoverWatch::Describe() const {
  std::ostringstream text;
  for (const std::wstring& entry : NewTempEntries()) text << "temp: " << Narrow(entry) << "\n";
  for (const std::wstring& value : NewRegistryValues()) text << "registry: " << Narrow(value) << "\n";
  for (const std::string& name : FirewallEntriesLeft()) text << "firewall: " << name << "\n";
  return text.str();
}
