/*
 * Implements the temporary-folder system calls with Win32. It covers the temp path, folder tests
 * and creation, and the true version through ntdll's RtlGetVersion. It also reads the shell's
 * profile folders. It sets TMP for this process and stores it in the user's environment key, with
 * a broadcast so that other programs reload it.
 */
#include "startup/EnvironmentChecksSystem.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "common/FileSystem.h"
#include "common/Module.h"
#include "common/Registry.h"
#include "common/SystemLibrary.h"

namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

HMODULE NtdllModule(CModule* loaded) {
  HMODULE module = GetModuleHandleW(L"ntdll.dll");
  if (module) return module;
  // The loaded module is released together with |loaded|, so the caller must finish with the
  // module before that object goes.
  loaded->Reset(LoadSystemLibrary(L"ntdll.dll"));
  return loaded->Get();
}

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return std::wstring();
  }
  std::wstring text(path);
  while (text.size() > 3 && text.back() == L'\\') text.pop_back();
  return text;
}

}  // namespace

std::wstring CTempFolderSystem::ReadTempFolder(unsigned bufferChars) {
  std::vector<wchar_t> buffer(bufferChars + 1, L'\0');
  const DWORD n = GetTempPathW(bufferChars, buffer.data());
  // A result of bufferChars or more is the size needed, not a path, so a folder that does not fit
  // gives an empty text.
  if (n == 0 || n >= bufferChars) return std::wstring();
  return std::wstring(buffer.data(), n);
}

bool CTempFolderSystem::FolderExists(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CTempFolderSystem::CreateFolder(const std::wstring& path) { return CreateFolderTree(path); }

bool CTempFolderSystem::TrueVersion(OsVersion* version) {
  CModule loaded;
  const HMODULE ntdll = NtdllModule(&loaded);
  if (!ntdll) return false;
  const auto rtlGetVersion =
      reinterpret_cast<RtlGetVersionFunction>(
          reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (!rtlGetVersion) return false;
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  // RtlGetVersion returns an NTSTATUS, 0 for success, and compatibility settings do not adjust it
  // the way they adjust the reported version.
  if (rtlGetVersion(&info) != 0) return false;
  *version = OsVersion{info.dwMajorVersion, info.dwMinorVersion};
  return true;
}

std::wstring CTempFolderSystem::ProfileFolder() { return ShellFolder(CSIDL_PROFILE); }

std::wstring CTempFolderSystem::RoamingAppDataFolder() { return ShellFolder(CSIDL_APPDATA); }

bool CTempFolderSystem::SetProcessTmp(const std::wstring& folder) {
  return SetEnvironmentVariableW(L"TMP", folder.c_str()) != FALSE;
}

bool CTempFolderSystem::StoreUserTmp(const std::wstring& folder) {
  CRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, environmentKey_, KEY_ALL_ACCESS)) return false;
  // The size is in bytes and counts the terminating zero.
  const DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t));
  if (RegSetValueExW(key.Get(), L"TMP", 0, REG_EXPAND_SZ,
                     reinterpret_cast<const BYTE*>(folder.c_str()), bytes) != ERROR_SUCCESS) {
    return false;
  }
  DWORD_PTR result = 0;
  // The broadcast's outcome is ignored; it waits at most 3000 ms per window, and the value is
  // already stored.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                      reinterpret_cast<LPARAM>(L"Environment"), SMTO_BLOCK, 3000, &result);
  return true;
}
