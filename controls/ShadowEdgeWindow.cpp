/*
 * Makes and drives the shadow window. Create registers the class once, places a hidden owned popup
 * around the owner and shapes it into a ring. Show re-places it, reshapes it and redraws it.
 * Redraw paints the picture into a 32-bit memory bitmap and hands it to UpdateLayeredWindow. Owner
 * messages reach follower_, which calls back into FollowOwner and Show. Create must come first,
 * because every other method needs the window handle.
 */
#include "controls/ShadowEdgeWindow.h"

#include "common/DeviceContext.h"
#include "common/GdiObject.h"
#include "controls/ShadowGeometry.h"
#include "skin/Render.h"

namespace {

constexpr wchar_t kShadowClass[] = L"ShadowEdge";

bool RegisterShadowClass() {
  // The static registers the class on the first call only; later calls reuse the stored atom
  // rather than registering the class name again.
  static const ATOM atom = [] {
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kShadowClass;
    return RegisterClassExW(&wc);
  }();
  return atom != 0;
}

SIZE SizeOf(const RECT& rect) { return SIZE{rect.right - rect.left, rect.bottom - rect.top}; }

// A 32-bit top-down picture of |size|, all transparent black.
CGdiObject<HBITMAP> TransparentPicture(HDC dc, SIZE size) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.cx;
  // A negative height makes the rows run top-down. A new DIB section's bits start as zero, so
  // every pixel is transparent black until drawn.
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  // 32 bits gives each pixel an alpha byte for ULW_ALPHA.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CGdiObject<HBITMAP>(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
}

}  // namespace

ShadowEdgePtr CreateShadowEdge() { return ShadowEdgePtr(new CShadowEdgeWindow()); }

CShadowEdgeWindow::CShadowEdgeWindow() : follower_(this), margins_(shadow::kDefaultMargins) {}

CShadowEdgeWindow::~CShadowEdgeWindow() {
  // The window is this object's own, not a control it took over.
  if (Hwnd()) DestroyWindow(Hwnd());
}

HWND CShadowEdgeWindow::Create(HWND owner, const RECT* margins, gdip::Image* bitmap,
                               bool ownsBitmap) {
  // These checks come before any change, so a refused call leaves the margins, the owner and the
  // picture as they were.
  if (!bitmap || Hwnd() || !IsWindow(owner)) return nullptr;
  const SIZE picture = gdip::ImageSize(bitmap);
  if (picture.cx <= 0 || picture.cy <= 0 || !RegisterShadowClass()) return nullptr;
  margins_ = margins ? *margins : shadow::kDefaultMargins;
  // The owner is set before Placement, because Placement reads the owner's window rectangle.
  follower_.SetOwner(owner);
  // With the owner at {100,100,500,400} and the default margins {5,3,5,7}, the shadow is placed at
  // {95,97,505,407}, which is 410 by 310.
  const RECT place = Placement();
  const SIZE size = SizeOf(place);
  // Disabled, layered and a tool window: it takes no input and has no
  // task-bar button.
  const HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kShadowClass, L"",
                                      WS_POPUP | WS_DISABLED, place.left, place.top, size.cx,
                                      size.cy, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The window is made without WS_VISIBLE, so it stays hidden until Show.
  if (!window) return nullptr;
  if (!SubclassWindow(window)) {
    DestroyWindow(window);
    return nullptr;
  }
  bitmap_ = bitmap;
  // The picture is taken over only after every step has succeeded, so on failure the caller still
  // owns it.
  if (ownsBitmap) ownedBitmap_.Reset(bitmap);
  SetRing();
  return window;
}

LRESULT CShadowEdgeWindow::OnOwnerMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT* result) {
  if (Hwnd()) follower_.OnOwnerMessage(message, wParam, lParam, result);
  return 0;
}

bool CShadowEdgeWindow::Show(bool show) {
  if (!Hwnd() || !HasBitmap()) return false;
  if (!show) {
    ShowWindow(Hwnd(), SW_HIDE);
    return true;
  }
  const HWND owner = follower_.Owner();
  // When the owner cannot show a shadow, nothing changes and the result is still true.
  if (!IsWindowVisible(owner) || IsIconic(owner) || IsZoomed(owner)) return true;
  // Placing comes first, because SetRing and Redraw both take their size from the window's present
  // rectangle.
  Place();
  SetRing();
  Redraw();
  ShowWindow(Hwnd(), SW_SHOWNOACTIVATE);
  return true;
}

RECT CShadowEdgeWindow::Placement() const {
  RECT owner = {};
  GetWindowRect(follower_.Owner(), &owner);
  return shadow::AroundOwner(owner, margins_);
}

void CShadowEdgeWindow::Place() {
  const RECT place = Placement();
  const SIZE size = SizeOf(place);
  SetWindowPos(Hwnd(), nullptr, place.left, place.top, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CShadowEdgeWindow::FollowOwner(const RECT* ownerRect) {
  if (!Hwnd()) return;
  const RECT place = ownerRect ? shadow::AroundOwner(*ownerRect, margins_) : Placement();
  // A move keeps the size, so only the position changes. The size is set again by Place when the
  // shadow is next shown.
  SetWindowPos(Hwnd(), nullptr, place.left, place.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CShadowEdgeWindow::SetRing() {
  RECT window = {};
  GetWindowRect(Hwnd(), &window);
  const SIZE size = SizeOf(window);
  // For 410 by 310 with margins {5,3,5,7}, the hole is {5,3,405,303}. XOR with the whole rectangle
  // then leaves a ring 5, 3, 5 and 7 pixels thick.
  const RECT hole = shadow::OwnerHole(size, margins_);
  CGdiObject<HRGN> ring(CreateRectRgn(0, 0, size.cx, size.cy));
  const CGdiObject<HRGN> inner(CreateRectRgn(hole.left, hole.top, hole.right, hole.bottom));
  if (!ring.Valid() || !inner.Valid()) return;
  if (CombineRgn(ring.Get(), ring.Get(), inner.Get(), RGN_XOR) == ERROR) return;
  // The window owns a region it accepted.
  if (SetWindowRgn(Hwnd(), ring.Get(), TRUE)) ring.Release();
}

void CShadowEdgeWindow::PaintShadow(HDC dc, SIZE size, gdip::Image* bitmap, const RECT& margins) {
  const gdip::CGraphics graphics = gdip::GraphicsOn(dc);
  if (!graphics.Valid()) return;
  // With a 40 by 40 picture and the default margins, the cuts fall at {5,3,35,33}.
  const RECT splits = shadow::PictureSplits(gdip::ImageSize(bitmap), margins);
  CRender::DrawEightPiece(bitmap, graphics.Get(), RECT{0, 0, size.cx, size.cy}, splits);
}

void CShadowEdgeWindow::Redraw() {
  RECT window = {};
  GetWindowRect(Hwnd(), &window);
  SIZE size = SizeOf(window);
  if (size.cx <= 0 || size.cy <= 0) return;
  const CCreatedDc memory(CreateCompatibleDC(nullptr));
  const CGdiObject<HBITMAP> picture = TransparentPicture(memory.Get(), size);
  if (!memory.Valid() || !picture.Valid()) return;
  // The selection is declared after the bitmap and the DC, so it is undone before either of them
  // is destroyed.
  const CSelection selected(memory.Get(), picture.Get());
  PaintShadow(memory.Get(), size, bitmap_, margins_);
  POINT source = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Null destination position and DC leave the window where it is. AC_SRC_ALPHA with a constant
  // alpha of 255 makes each pixel's own alpha decide how much shows through.
  UpdateLayeredWindow(Hwnd(), nullptr, nullptr, &size, memory.Get(), &source, 0, &blend,
                      ULW_ALPHA);
}

bool CShadowEdgeWindow::ProcessMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint = {};
      // Begin and end validate the update region so WM_PAINT stops coming; the visible content is
      // set by Redraw, not drawn here.
      BeginPaint(Hwnd(), &paint);
      EndPaint(Hwnd(), &paint);
      if (HasBitmap()) Redraw();
      return true;
    }
    // Swallowed: the shadow cannot be closed on its own, and DefWindowProc does not show or hide
    // it along with its owner, which is left to the follower.
    case WM_CLOSE:
    case WM_SHOWWINDOW:
      return true;
    case WM_SYSKEYDOWN:
      // Among system keys, only F6 is swallowed; the rest go on to default handling.
      return wParam == VK_F6;
    case WM_TIMER:
      if (wParam != kShowTimerId) return false;
      // The timer is killed before Show, so it fires once.
      KillTimer(Hwnd(), kShowTimerId);
      Show(true);
      return true;
    default:
      return false;
  }
}
