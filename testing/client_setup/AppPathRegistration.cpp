/*
 * Writes the client's App Paths entry under HKLM: the key's default value gets the program path
 * and its "Path" value the folder.
 */
#include "testing/client_setup/AppPathRegistration.h"

#include <windows.h>

#include "common/Registry.h"

namespace {

bool SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
  // REG_SZ sizes count the terminating null, so "C:\Orv" with 6 characters takes 14 bytes.
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
         ERROR_SUCCESS;
}

}  // namespace

bool RegisterClientAppPath(const std::wstring& folder, const std::wstring& programPath) {
  CRegKey key;
  if (!key.Create(HKEY_LOCAL_MACHINE, kClientAppPathKey, KEY_SET_VALUE)) return false;
  return SetText(key.Get(), nullptr, programPath) && SetText(key.Get(), L"Path", folder);
}
