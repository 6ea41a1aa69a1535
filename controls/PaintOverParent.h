#pragma once

#include <windows.h>

#include "skin/MemoryDc.h"
#include "skin/SkinWindow.h"

// A skinned control's WM_PAINT: double-buffered over its client area, the
// parent's background first, then |draw|(dc, client rectangle).
template <typename Draw>
void PaintOverParent(HWND window, const CSkinWindow& skin, Draw draw) {
  PAINTSTRUCT ps;
  const HDC target = BeginPaint(window, &ps);
  RECT client = {};
  GetClientRect(window, &client);
  {
    const CMemoryDc memory(target, client);
    if (const HDC dc = memory.Get()) {
      skin.DrawParentBkg(dc, window);
      draw(dc, client);
    }
  }
  EndPaint(window, &ps);
}
