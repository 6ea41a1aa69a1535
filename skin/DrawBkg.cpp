/*
 * Copies the part of an owner's cached background lying under a screen rectangle to the origin of
 * a child's device context.
 */
#include "skin/DrawBkg.h"

#include "common/DeviceContext.h"

void CopyCachedBackground(HDC dc, HDC cached, HWND owner, const RECT& screenRect) {
  if (!dc || !cached) return;
  const CSavedDcState saved(dc);
  POINT topLeft = {screenRect.left, screenRect.top};
  // Screen to owner-client coordinates: client origin at screen (100, 50) and rect corner (130,
  // 70) copy from (30, 20).
  ScreenToClient(owner, &topLeft);
  BitBlt(dc, 0, 0, screenRect.right - screenRect.left, screenRect.bottom - screenRect.top, cached,
         topLeft.x, topLeft.y, SRCCOPY);
}
