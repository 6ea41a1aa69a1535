#pragma once

#include <windows.h>

// Where a frame of an animation goes inside a rectangle.
enum FrameAlign : int {
  kFrameCentreH = 0x01,   // centre horizontally
  kFrameRight = 0x02,     // align right
  kFrameStretchH = 0x04,  // keep the rectangle's left and right
  kFrameCentreV = 0x08,   // centre vertically
  kFrameBottom = 0x10,    // align bottom
  kFrameStretchV = 0x20,  // keep the rectangle's top and bottom
};

// The place of a |frame|-sized picture in |area| under |flags| (FrameAlign
// bits). Without horizontal flags the frame is left-aligned, without
// vertical ones top-aligned. Stretching wins over centring, centring over
// right or bottom alignment.
RECT PlaceFrame(const RECT& area, SIZE frame, int flags);
