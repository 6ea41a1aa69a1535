/*
 * A render object that draws its text item with GDI and measures it on a screen context with the
 * same named font.
 */
#include "skin/TextRender.h"

#include <utility>

#include "common/DeviceContext.h"
#include "skin/CommonFont.h"
#include "skin/Render.h"

namespace {

constexpr int kMeasureExtent = 10000;
// The alignment bits (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM) do not
// change an extent.
constexpr UINT kAlignmentBits = 0xF;

}  // namespace

RenderObjectPtr CTextRender::Create() { return RenderObjectPtr(new CTextRender()); }

UINT CTextRender::SetFormat(UINT format) { return std::exchange(format_, format); }

int CTextRender::SetBkMode(int mode) { return std::exchange(bkMode_, mode); }

int CTextRender::Measure(RECT* out, int adopt) {
  CCommonFont fonts;
  const CWindowDc screen;
  const CSelection font(screen.Get(), fonts.GetFont(text_.fontIndex));
  // A 10000 x 10000 box bounds the measurement; DT_CALCRECT then shrinks it to the text's extent
  // without drawing.
  RECT extent = {0, 0, kMeasureExtent, kMeasureExtent};
  DrawTextW(screen.Get(), text_.text.c_str(), -1, &extent,
            (format_ & ~kAlignmentBits) | DT_CALCRECT);
  // The extent is moved to the rectangle's top-left: rect_ at (5, 8) with a 60 x 14 extent gives
  // (5, 8, 65, 22).
  const RECT measured = {rect_.left, rect_.top, rect_.left + (extent.right - extent.left),
                         rect_.top + (extent.bottom - extent.top)};
  if (out) *out = measured;
  if (autoSize_ && adopt) rect_ = measured;
  return 1;
}

void CTextRender::Draw(HDC dc, LPARAM) {
  if (text_.text.empty() || IsUnplaced()) return;
  CRender::DrawTextGdi(dc, text_, rect_, format_, bkMode_);
}

int CTextRender::OnSetCursor(HWND, UINT, UINT) {
  SetCursor(LoadCursorW(nullptr, link_.empty() ? IDC_ARROW : IDC_HAND));
  return 1;
}
