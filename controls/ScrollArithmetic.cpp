/*
 * Window-free arithmetic for the list's vertical scroll bar. It gives the bar's range for a
 * content height and a client height. It also gives the positions after scroll-bar requests and
 * wheel turns, each clamped by Within to the range's lowest and Highest positions.
 */
#include "controls/ScrollArithmetic.h"

#include <windows.h>

#include <algorithm>

namespace scrolling {

namespace {

// When low exceeds high, the result is low.
int Within(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

int Highest(const Range& range) {
  // As the system's scroll bars count: an empty page still takes no room.
  return std::max(range.minimum, range.maximum - std::max(range.page - 1, 0));
}

Bar VerticalBar(int contentHeight, int clientHeight, bool enabled) {
  Bar bar;
  if (!enabled || clientHeight >= contentHeight) return bar;
  const int page = clientHeight / 2;
  bar.shown = true;
  // Example: content 300 high in a client 200 high gives page 100 and maximum 200, so Highest is
  // 101.
  bar.range = Range{0, contentHeight + page - clientHeight, page};
  return bar;
}

int AfterScroll(int code, int position, int thumb, const Range& range) {
  const int low = range.minimum;
  const int high = Highest(range);
  switch (code) {
    case SB_LINEUP:
      return Within(position - 1, low, high);
    case SB_LINEDOWN:
      return Within(position + 1, low, high);
    case SB_PAGEUP:
      return Within(position - range.page, low, high);
    case SB_PAGEDOWN:
      return Within(position + range.page, low, high);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return Within(thumb, low, high);
    case SB_TOP:
      return low;
    case SB_BOTTOM:
      return high;
    default:
      return Within(position, low, high);
  }
}

int AfterWheel(int position, int delta, const Range& range) {
  // Only the sign counts: an upward turn of 120 or of 240 both move 20 pixels up.
  const int step = delta > 0 ? -kWheelStep : kWheelStep;
  return Within(position + step, 0, Highest(range));
}

}  // namespace scrolling
