/*
 * Paints a standard BUTTON from pictures while the button's own procedure keeps its clicks and
 * check state. ProcessMessage takes WM_PAINT and WM_ERASEBKGND and follows press and hover from
 * mouse messages. It also repaints after the messages whose default handling draws onto the
 * window. Paint picks one of three drawers by style_ and draws over the parent's background.
 * FaceFrame and CheckFrame turn the enabled, pressed and hover state into a frame of the loaded
 * strip.
 */
#include "controls/PicButton.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "controls/PaintOverParent.h"
#include "controls/ResizeWindow.h"
#include "resources/Codes.h"

namespace {

constexpr int kFaceTextChars = 128;
constexpr int kMeasureChars = 100;
constexpr int kCheckTextGap = 3;
// With a one-millisecond hover time, WM_MOUSEHOVER follows the first move almost at once.
constexpr DWORD kHoverMilliseconds = 1;

}  // namespace

CPicButton::CPicButton() { SetTextColor(kButtonTextColor); }

CPicButton::~CPicButton() { Detach(); }

int CPicButton::FaceFrame(bool enabled, bool pressed, bool hover, int frames) {
  // Disabled wins over pressed, and pressed over hover. Example: a disabled button with a
  // three-frame strip asks for frame 3, which is not below 3, so frame 0 shows.
  const int state = !enabled ? 3 : pressed ? 2 : hover ? 1 : 0;
  return state < frames ? state : 0;
}

int CPicButton::CheckFrame(int check, bool pressed, bool hover) {
  // Each check state owns four frames. Example: checked (1) and hovered gives 1 * 4 + 1 = 5.
  return check * 4 + (pressed ? 2 : hover ? 1 : 0);
}

bool CPicButton::LoadImageStrip(unsigned pngId, int frames) {
  if (frames <= 0) return false;
  if (!face_.LoadFromResource(pngId, L"PNG")) return false;
  frames_ = frames;
  // Example: a strip 300 pixels wide with 4 frames makes the window 75 wide.
  if (Hwnd()) ResizeWindow(Hwnd(), face_.Width() / frames, face_.Height());
  return true;
}

bool CPicButton::LoadCheckImage() {
  if (!check_.LoadFromResource(kPngCheckBox, L"PNG")) return false;
  frames_ = kCheckFrames;
  return true;
}

void CPicButton::SetText(const std::wstring& text) {
  if (!Hwnd()) return;
  SetWindowTextW(Hwnd(), text.c_str());
  Redraw(true);
}

void CPicButton::Enable(bool enable) {
  if (!Hwnd()) return;
  EnableWindow(Hwnd(), enable);
  RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPicButton::FitToText() {
  if (!Hwnd()) return;
  const CWindowDc dc(Hwnd());
  // Only the first kMeasureChars characters are measured.
  const SIZE text = MeasureTextGdiplus(Face(), FontSize(), dc.Get(), WindowText(kMeasureChars));
  // A check box is one frame wide plus its text; wider, a click beside the
  // text would still tick it.
  const int width = style_ == kCheckBox ? check_.Width() / kCheckFrames + kCheckTextGap + text.cx
                                        : text.cx;
  ResizeWindow(Hwnd(), width, text.cy);
}

std::wstring CPicButton::WindowText(int maxChars) const {
  // One slot more than maxChars for the terminator; the text is cut at maxChars characters.
  std::vector<wchar_t> buffer(maxChars + 1, L'\0');
  const int n = GetWindowTextW(Hwnd(), buffer.data(), maxChars + 1);
  return std::wstring(buffer.data(), n > 0 ? n : 0);
}

void CPicButton::Redraw(bool erase) const { InvalidateRect(Hwnd(), nullptr, erase); }

void CPicButton::NotifyHover() const {
  // Posted, so the notify window handles it after the current mouse message returns.
  if (!notify_ || !IsWindow(notify_)) return;
  PostMessageW(notify_, kMsgPictureButtonHover, MAKEWPARAM(1, hover_ ? 1 : 0),
               reinterpret_cast<LPARAM>(Hwnd()));
}

bool CPicButton::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_PAINT:
      Paint();
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      Redraw(true);
      // false lets the message go on, so the button keeps its own click handling.
      return false;
    case WM_LBUTTONUP:
      pressed_ = false;
      Redraw(true);
      return false;
    case WM_MOUSEMOVE:
      // Tracking is armed once; tracking_ stays set until WM_MOUSELEAVE clears it.
      if (!tracking_) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, Hwnd(), kHoverMilliseconds};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      return false;
    case WM_MOUSEHOVER:
      pressed_ = false;
      hover_ = true;
      // Entering tells the notify window only while enabled, but leaving always tells it.
      if (IsWindowEnabled(Hwnd())) NotifyHover();
      Redraw(true);
      return false;
    case WM_MOUSELEAVE:
      hover_ = false;
      pressed_ = false;
      tracking_ = false;
      NotifyHover();
      Redraw(true);
      return false;
    case WM_SETCURSOR: {
      const bool hand = IsWindowEnabled(Hwnd()) && style_ == kLink;
      SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
      *result = TRUE;
      return true;
    }
    case WM_SHOWWINDOW:
      // Redraws only on being shown. The erase is left out, since WM_ERASEBKGND does nothing here.
      if (wParam) Redraw(false);
      return true;
    case WM_UPDATEUISTATE:
      Redraw(true);
      return true;
    case BM_SETSTYLE:
      // The dialog manager makes a focused button its default: the style is
      // kept, but the button's own procedure must not paint it.
      *result = DefaultProc(message, wParam, FALSE);
      Redraw(true);
      return true;
    case BM_SETSTATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      // The button's own procedure paints its pushed or focused look
      // straight onto the window; the picture goes over it again.
      *result = DefaultProc(message, wParam, lParam);
      Redraw(true);
      return true;
    default:
      (void)lParam;
      return false;
  }
}

void CPicButton::Paint() {
  PaintOverParent(Hwnd(), *this, [this](HDC dc, const RECT& client) {
    if (style_ == kCheckBox) {
      DrawCheckBox(dc, client);
    } else if (style_ == kLink) {
      DrawLink(dc, client);
    } else {
      DrawFace(dc, client);
    }
  });
}

void CPicButton::DrawFace(HDC dc, const RECT& client) const {
  const bool enabled = IsWindowEnabled(Hwnd()) != FALSE;
  if (face_.IsLoaded()) {
    const int frame = FaceFrame(enabled, pressed_, hover_, frames_);
    DrawFrameStrip(0, 0, dc, client.right, face_.Height(), face_, frames_, frame);
  }
  const std::wstring text = WindowText(kFaceTextChars);
  if (text.empty()) return;
  // Face text is always centred, regular weight and not underlined. Only a disabled button changes
  // its colour.
  TextAttributes attributes = Attributes(client, TextAlign::kCentre);
  attributes.verticalCentre = true;
  attributes.underline = false;
  attributes.bold = false;
  if (!enabled) attributes.color = kDisabledTextColor;
  DrawTextGdiplus(attributes, dc, text);
}

void CPicButton::DrawCheckBox(HDC dc, const RECT& client) const {
  if (!check_.IsLoaded()) return;
  const int check = static_cast<int>(SendMessageW(Hwnd(), BM_GETCHECK, 0, 0));
  const int frameWidth = check_.Width() / kCheckFrames;
  // Vertically centred: a 16-pixel picture in a 24-pixel client starts at 4.
  const int top = (client.bottom - check_.Height()) / 2;
  DrawFrameStrip(0, top, dc, frameWidth, check_.Height(), check_, kCheckFrames,
                 CheckFrame(std::clamp(check, 0, 2), pressed_, hover_));
  const std::wstring text = WindowText(kMeasureChars);
  if (text.empty()) return;
  RECT area = client;
  area.left += frameWidth + kCheckTextGap;
  TextAttributes attributes = Attributes(area, TextAlign::kNear);
  attributes.verticalCentre = true;
  DrawTextGdiplus(attributes, dc, text);
}

void CPicButton::DrawLink(HDC dc, const RECT& client) const {
  const std::wstring text = WindowText(kMeasureChars);
  if (text.empty()) return;
  const SIZE size = MeasureTextGdiplus(Face(), FontSize(), dc, text);
  // Example: text 60 by 14 in a 100 by 20 client starts at (20, 3), or at (21, 4) while pressed.
  // Right and bottom are set after the offset, so the size stays.
  RECT area = {(client.right - size.cx) / 2, (client.bottom - size.cy) / 2, 0, 0};
  if (pressed_) OffsetRect(&area, 1, 1);
  area.right = area.left + size.cx;
  area.bottom = area.top + size.cy;
  TextAttributes attributes = Attributes(area, TextAlign::kNear);
  if (!IsWindowEnabled(Hwnd())) attributes.color = kDisabledTextColor;
  DrawTextGdiplus(attributes, dc, text);
}
