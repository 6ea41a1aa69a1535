#pragma once

#include <windows.h>

// Gives |window| a new size where it stands, without activating it or
// changing its place among its siblings.
inline void ResizeWindow(HWND window, int width, int height) {
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts |window| at |rect| (parent client coordinates), the same way.
inline void PlaceWindow(HWND window, const RECT& rect) {
  SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves |window| to (x, y) keeping its size, the same way.
inline void MoveWindowTo(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centres |window| on the desktop's work area, keeping its size.
inline void CentreOnWorkArea(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  MoveWindowTo(window, work.left + (work.right - work.left - (rect.right - rect.left)) / 2,
               work.top + (work.bottom - work.top - (rect.bottom - rect.top)) / 2);
}
