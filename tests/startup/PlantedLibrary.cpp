// What an attacker would leave beside a downloaded installer, under the name
// of a system library: when any process loads it, it leaves a mark named
// after itself in the folder ORV_PLANTED_MARKS names.
#include <windows.h>

#include <string>

namespace {

void LeaveMark(HMODULE self) {
  wchar_t folder[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"ORV_PLANTED_MARKS", folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring name(path);
  name = name.substr(name.find_last_of(L'\\') + 1);
  CharLowerW(&name[0]);
  const std::wstring mark = std::wstring(folder) + L"\\" + name + L".loaded";
  HANDLE file = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LeaveMark(instance);
  return TRUE;
}
