// A client program stand-in: waits for up to the number of milliseconds
// given on its command line (the tray double is kept running by tests),
// otherwise exits at once. With ORV_DOUBLE_MARKER set it first writes its
// command line into that file, so tests can see that it ran and how.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {
void WriteMarker(const char* commandLine) {
  char path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("ORV_DOUBLE_MARKER", path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, commandLine, static_cast<DWORD>(strlen(commandLine)), &written, nullptr);
  CloseHandle(file);
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  WriteMarker(commandLine);
  const long wait = std::strtol(commandLine, nullptr, 10);
  if (wait > 0) Sleep(static_cast<DWORD>(wait));
  return 0;
}
