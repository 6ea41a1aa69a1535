#include "controls/PicStatic.h"

#include "common/DeviceContext.h"
#include "controls/PaintOverParent.h"
#include "controls/ResizeWindow.h"

CPicStatic::~CPicStatic() { Detach(); }

void CPicStatic::SetText(const std::wstring& text) {
  text_ = text;
  if (!Hwnd()) return;
  // The window text too, for whoever reads the window (a screen reader):
  // set past the STATIC's own procedure, which would paint it at once.
  DefWindowProcW(Hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
  InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CPicStatic::FitToText() {
  if (!Hwnd() || text_.empty()) return;
  const CWindowDc dc(Hwnd());
  const SIZE size = MeasureTextGdiplus(Face(), FontSize(), dc.Get(), text_);
  ResizeWindow(Hwnd(), size.cx, size.cy);
}

bool CPicStatic::ProcessMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
  *result = 0;
  if (message == WM_PAINT) {
    Paint();
    return true;
  }
  if (message == WM_ERASEBKGND) {
    *result = 1;
    return true;
  }
  return false;
}

void CPicStatic::Paint() {
  PaintOverParent(Hwnd(), *this, [this](HDC dc, const RECT& client) {
    if (!text_.empty()) DrawTextGdiplus(Attributes(client, align_), dc, text_);
  });
}
