// A client program stand-in: waits for up to the number of milliseconds
// given on its command line (the tray double is kept running by tests),
// otherwise exits at once.
#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  const long wait = std::strtol(commandLine, nullptr, 10);
  if (wait > 0) Sleep(static_cast<DWORD>(wait));
  return 0;
}
