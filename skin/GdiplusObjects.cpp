/*
 * Wrap GDI+ queries so that a missing library or a refused call gives an empty result instead of a
 * status.
 */
#include "skin/GdiplusObjects.h"

namespace gdip {

CGraphics GraphicsOn(HDC dc) {
  Graphics* graphics = nullptr;
  // A null dc is refused before GDI+ is asked.
  if (!dc || Call(Api().GdipCreateFromHDC, dc, &graphics) != kOk) return CGraphics();
  return CGraphics(graphics);
}

SIZE ImageSize(Image* image) {
  UINT width = 0;
  UINT height = 0;
  // Both queries must succeed; either failing gives 0 x 0, which callers treat as nothing to draw.
  if (!image || Call(Api().GdipGetImageWidth, image, &width) != kOk ||
      Call(Api().GdipGetImageHeight, image, &height) != kOk) {
    return SIZE{0, 0};
  }
  return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

}  // namespace gdip
