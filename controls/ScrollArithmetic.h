#pragma once

// The feature list's vertical scrolling, without windows. Positions are
// pixels of content scrolled out at the top.
namespace scrolling {

struct Range {
  int minimum = 0;
  int maximum = 0;
  int page = 0;
};

struct Bar {
  bool shown = false;
  Range range;
};

// The furthest position: maximum - page + 1 (the maximum itself for an
// empty page), never below the minimum.
int Highest(const Range& range);

// The bar for |contentHeight| pixels of content in a client area
// |clientHeight| high: shown only while scrolling is |enabled| and the
// content does not fit; then half a client height of room is left below the
// content and a page is half a client height.
Bar VerticalBar(int contentHeight, int clientHeight, bool enabled);

// The position after scroll-bar request |code| (SB_LINEUP ... SB_ENDSCROLL)
// from |position|; |thumb| is the thumb's position for SB_THUMBPOSITION and
// SB_THUMBTRACK. Always within [minimum, Highest].
int AfterScroll(int code, int position, int thumb, const Range& range);

// The position after a wheel turn of |delta| (positive: up) from
// |position|: one step of kWheelStep pixels, within [0, Highest].
inline constexpr int kWheelStep = 20;
int AfterWheel(int position, int delta, const Range& range);

}  // namespace scrolling
