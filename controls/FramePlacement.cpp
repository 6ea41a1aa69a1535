/*
 * Computes where an animation frame lands inside a rectangle, one axis at a time.
 */
#include "controls/FramePlacement.h"

namespace {

// One axis: |low| and |high| of the area in, the frame's out.
void PlaceAxis(LONG* low, LONG* high, LONG extent, bool stretch, bool centre, bool toEnd) {
  if (stretch) return;
  // For an area from 0 to 100 and an extent of 40: centred gives 30 to 70, to the end gives 60 to
  // 100, otherwise 0 to 40.
  if (centre) {
    *low = (*low + *high - extent) / 2;
  } else if (toEnd) {
    *low = *high - extent;
  }
  *high = *low + extent;
}

}  // namespace

RECT PlaceFrame(const RECT& area, SIZE frame, int flags) {
  RECT placed = area;
  PlaceAxis(&placed.left, &placed.right, frame.cx, (flags & kFrameStretchH) != 0,
            (flags & kFrameCentreH) != 0, (flags & kFrameRight) != 0);
  PlaceAxis(&placed.top, &placed.bottom, frame.cy, (flags & kFrameStretchV) != 0,
            (flags & kFrameCentreV) != 0, (flags & kFrameBottom) != 0);
  return placed;
}
