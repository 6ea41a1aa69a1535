// Windows XP has no GetTickCount64, but the posix-thread runtime imports it.
// Linked as an object of the executable, this definition of the import
// pointer wins over kernel32's, so the executable still loads on XP: the
// real function is used where it exists, a wrap-counting stand-in elsewhere.
#include <windows.h>

namespace {

using TickCount64Fn = ULONGLONG(WINAPI*)();

volatile LONG gLock = 0;
DWORD gLastTick = 0;
ULONGLONG gWraps = 0;

ULONGLONG WINAPI TickCount64FromTickCount() {
  while (InterlockedExchange(&gLock, 1) != 0) Sleep(0);
  const DWORD now = GetTickCount();
  if (now < gLastTick) ++gWraps;
  gLastTick = now;
  const ULONGLONG result = (gWraps << 32) | now;
  InterlockedExchange(&gLock, 0);
  return result;
}

ULONGLONG WINAPI TickCount64Dispatch();

TickCount64Fn gTickCount64 = TickCount64Dispatch;

ULONGLONG WINAPI TickCount64Dispatch() {
  auto real = reinterpret_cast<TickCount64Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64")));
  gTickCount64 = real ? real : TickCount64FromTickCount;
  return gTickCount64();
}

ULONGLONG WINAPI TickCount64Compat() { return gTickCount64(); }

}  // namespace

extern "C" {
extern TickCount64Fn orvImpGetTickCount64 __asm__("__imp__GetTickCount64@0");
TickCount64Fn orvImpGetTickCount64 = TickCount64Compat;
}
