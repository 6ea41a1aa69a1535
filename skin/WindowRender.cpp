/*
 * Paints a window through a memory buffer in four overridable passes, and answers WM_ERASEBKGND so
 * the system never erases the background on its own.
 */
#include "skin/WindowRender.h"

CWindowRender::CWindowRender()
    : textColor_(GetSysColor(COLOR_MENUTEXT)), backgroundColor_(GetSysColor(COLOR_BTNFACE)) {}

bool CWindowRender::HandleRenderMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
  // A nonzero answer tells the system the background is erased; PaintBackground covers it inside
  // the buffer instead, so there is no separate erase.
  if (message == WM_ERASEBKGND) {
    *result = 1;
    return true;
  }
  if (message != WM_PAINT) return false;
  Paint();
  *result = 0;
  return true;
}

void CWindowRender::Paint() {
  const HWND window = GetHwnd();
  PAINTSTRUCT paint = {};
  const HDC target = BeginPaint(window, &paint);
  // With no target there is nothing to end, so EndPaint is skipped.
  if (!target) return;
  RECT client = {};
  GetClientRect(window, &client);
  {
    // The buffer's scope closes before EndPaint releases the target the buffer was made from.
    const CMemoryDc buffer(target, client);
    if (const HDC dc = buffer.Get()) {
      PaintBegin(dc, client);
      PaintBackground(dc, client);
      PaintContent(dc, client);
      PaintEnd(dc, client);
    }
  }
  EndPaint(window, &paint);
}

void CWindowRender::PaintBegin(HDC, const RECT&) {}
void CWindowRender::PaintEnd(HDC, const RECT&) {}
void CWindowRender::PaintContent(HDC, const RECT&) {}

void CWindowRender::PaintBackground(HDC dc, const RECT& rect) {
  if (!cachedBackground_.Get()) return;
  BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
         cachedBackground_.Get(), 0, 0, SRCCOPY);
}
