/*
 * Loads icon resource 128 at 32 and 16 pixels and sets the results as the window's big and small
 * icons.
 */
#pragma once

#include <windows.h>

#include <utility>

// Gives |window| the installer's icon (resource 128), large and small.
inline void SetAppIcons(HWND window) {
  constexpr UINT kAppIcon = 128;
  const HINSTANCE module = GetModuleHandleW(nullptr);
  for (const auto& [kind, size] : {std::pair<WPARAM, int>{ICON_BIG, 32}, {ICON_SMALL, 16}}) {
    const HANDLE icon =
        LoadImageW(module, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, size, size, LR_SHARED);
    SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
  }
}
