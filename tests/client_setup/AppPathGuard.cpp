/*
 * Saves and clears the client's App Paths entry in the 32-bit registry view for the length of a
 * test, then restores it. The constructor records whether the key existed and reads its default
 * and "Path" values before deleting the key. The destructor deletes whatever the test left behind
 * and recreates the key only if it had existed, writing back whichever of the two values had been
 * present.
 */
#include "tests/client_setup/AppPathGuard.h"

#include <windows.h>

#include "common/Registry.h"

namespace {

constexpr DWORD kMaxBytes = 4096;

// KEY_WOW64_32KEY selects the 32-bit view; the result is ignored, so a missing key is no error.
void DeleteEntry() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kClientAppPathKey, KEY_WOW64_32KEY, 0); }

void WriteText(HKEY key, const std::wstring& name, const std::optional<std::wstring>& text) {
  if (!text) return;
  // An empty name is passed as nullptr to write the default value; the size counts the terminating
  // null, so "C:\Orv" is 7 wide chars, or 14 bytes.
  RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(text->c_str()),
                 static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
}

}  // namespace

std::optional<std::wstring> ReadClientAppPath(const std::wstring& name) {
  std::wstring text;
  if (!ReadRegText(HKEY_LOCAL_MACHINE, kClientAppPathKey, name, kMaxBytes, &text)) {
    return std::nullopt;
  }
  return text;
}

CAppPathGuard::CAppPathGuard() {
  CRegKey key;
  // existed_ tracks only the key, so a key that existed with no values comes back empty.
  existed_ = key.Open(HKEY_LOCAL_MACHINE, kClientAppPathKey);
  key.Close();
  program_ = ReadClientAppPath(L"");
  folder_ = ReadClientAppPath(L"Path");
  DeleteEntry();
}

CAppPathGuard::~CAppPathGuard() {
  // The test's own entry goes first, so none of its values outlive the guard.
  DeleteEntry();
  if (!existed_) return;
  CRegKey key;
  if (!key.Create(HKEY_LOCAL_MACHINE, kClientAppPathKey, KEY_SET_VALUE)) return;
  WriteText(key.Get(), L"", program_);
  WriteText(key.Get(), L"Path", folder_);
}
