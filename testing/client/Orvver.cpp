// The client's version library stand-in. ORV_DOUBLE_NO_VERSION=1 makes the
// version call fail; ORV_DOUBLE_BETA=1 makes the client a beta.
#include <windows.h>

#include <cwchar>

namespace {
bool EnvIs(const wchar_t* name) {
  wchar_t value[8];
  const DWORD n = GetEnvironmentVariableW(name, value, 8);
  return n == 1 && value[0] == L'1';
}
}  // namespace

extern "C" __declspec(dllexport) int GetOrvSafeVersion(wchar_t* buffer, int size) {
  if (EnvIs(L"ORV_DOUBLE_NO_VERSION") || size < 16) return 0;
  wcscpy(buffer, L"10.2.0.1601");
  return 1;
}

extern "C" __declspec(dllexport) int IsBetaVersion() { return EnvIs(L"ORV_DOUBLE_BETA") ? 1 : 0; }

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
