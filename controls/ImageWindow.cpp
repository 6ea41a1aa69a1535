/*
 * A window that paints one picture, stretched over its client area, on top of the parent's
 * background, and takes the default picture's size.
 */
#include "controls/ImageWindow.h"

#include "controls/ResizeWindow.h"
#include "resources/Codes.h"

CImageWindow::~CImageWindow() { Detach(); }

bool CImageWindow::LoadDefault() {
  image_.Unload();
  if (!image_.LoadFromResource(kPngImageWindow, L"PNG")) return false;
  if (Hwnd()) ResizeWindow(Hwnd(), image_.Width(), image_.Height());
  return true;
}

bool CImageWindow::ProcessMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_PAINT:
      Paint();
      return true;
    // Erasing is left out because Paint lays the background itself.
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_DESTROY:
      image_.Unload();
      return false;
    default:
      return false;
  }
}

void CImageWindow::Paint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(Hwnd(), &ps);
  RECT client = {};
  GetClientRect(Hwnd(), &client);
  DrawParentBkg(dc, Hwnd());
  // Drawn after the parent's background, so the picture lies over it.
  image_.DrawStretched(dc, client.right, client.bottom);
  EndPaint(Hwnd(), &ps);
}
