#pragma once

#include <windows.h>

#include <string>

// The message loop of a gallery scene: pumped for a while, or until the
// photographer asks the scene to end ("<readyFile>.done" appears).
namespace sceneloop {

inline constexpr DWORD kLifetimeMs = 30000;

inline void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

inline bool Done(const std::wstring& ready) {
  return GetFileAttributesW((ready + L".done").c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void PumpUntilDone(const std::wstring& ready) {
  const DWORD start = GetTickCount();
  while (!Done(ready) && GetTickCount() - start < kLifetimeMs) Pump(50);
}

}  // namespace sceneloop
