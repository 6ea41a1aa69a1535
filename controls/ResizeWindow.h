#pragma once

#include <windows.h>

// Gives |window| a new size where it stands, without activating it or
// changing its place among its siblings.
inline void ResizeWindow(HWND window, int width, int height) {
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
