#include "common/SystemLibrary.h"

#include <cwchar>

namespace {

#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#endif
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

// The LOAD_LIBRARY_SEARCH_* flags exist where AddDllDirectory does.
bool HasSearchFlags() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel && GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

// "C:\..." or "\\server\...".
bool IsFullPath(const wchar_t* path) {
  return path && ((path[0] && path[1] == L':' && path[2] == L'\\') ||
                  (path[0] == L'\\' && path[1] == L'\\'));
}

}  // namespace

bool RestrictDllSearchToSystemFolder() {
  using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return false;
  // The current folder leaves the search everywhere (Windows XP SP1 on).
  if (const auto setDllDirectory = reinterpret_cast<SetDllDirectoryFn>(
          reinterpret_cast<void*>(GetProcAddress(kernel, "SetDllDirectoryW")))) {
    setDllDirectory(L"");
  }
  const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  return setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (!name || !*name) return nullptr;
  wchar_t path[MAX_PATH] = {};
  const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
  const size_t length = wcslen(name);
  if (folder == 0 || folder + 1 + length >= MAX_PATH) return nullptr;
  path[folder] = L'\\';
  wmemcpy(path + folder + 1, name, length + 1);
  // By full path, so that what the library imports in turn is also looked
  // for in the system folder first.
  return LoadLibraryByFullPath(path);
}

HMODULE LoadLibraryByFullPath(const wchar_t* path) {
  if (!IsFullPath(path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DWORD flags = HasSearchFlags()
                          ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                          : LOAD_WITH_ALTERED_SEARCH_PATH;
  return LoadLibraryExW(path, nullptr, flags);
}
