// The client's tools library stand-in: every tool whose id starts with
// "Orv" is installed.
#include <windows.h>

#include <cwchar>

extern "C" __declspec(dllexport) int ExternalIsToolInstall(const wchar_t* toolId, int) {
  return toolId && wcsncmp(toolId, L"Orv", 3) == 0 ? 1 : 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
