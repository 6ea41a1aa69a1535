/*
 * Paints a progress bar from three pictures and runs a shine across its fill. SetPos stores the
 * position and invalidates. Paint starts the shine timer on the first paint with a positive
 * position; Draw then lays the capped track, and DrawFill the clipped fill and shine. DrawFill
 * records in shineHidden_ whether the fill is wide enough, and OnShineTimer reads it to move the
 * shine and redraw.
 */
#include "controls/PicProgressCtrl.h"

#include <commctrl.h>

#include <algorithm>

#include "common/DeviceContext.h"
#include "controls/PaintOverParent.h"

namespace progressbar {

int FilledWidth(int clientWidth, float position, int low, int high) {
  // An empty range would divide by zero, so it reports no fill. Example: client 200, position 50
  // and range 0..100 give 100.
  if (low == high) return 0;
  return static_cast<int>(static_cast<float>(clientWidth) * position /
                          static_cast<float>(high - low));
}

int NextShinePosition(int shine, int target, bool hidden) {
  // Example with target 150: a shine at 147 moves to 150. The next tick restarts it at -3 and, if
  // visible, moves it to 3.
  if (shine == target) shine = kShineRestart;
  if (hidden) return shine;
  return std::min(target, shine + kShineStep);
}

}  // namespace progressbar

using namespace progressbar;

CPicProgressCtrl::~CPicProgressCtrl() { Detach(); }

void CPicProgressCtrl::SetPos(float position) {
  position_ = position;
  if (Hwnd()) InvalidateRect(Hwnd(), nullptr, TRUE);
}

void CPicProgressCtrl::Range(int* low, int* high) const {
  PBRANGE range = {};
  SendMessageW(Hwnd(), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  *low = range.iLow;
  *high = range.iHigh;
}

bool CPicProgressCtrl::ProcessMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_PAINT:
      Paint();
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_NCPAINT:
      PaintFrame();
      return true;
    case WM_TIMER:
      if (wParam == kShineTimer) OnShineTimer();
      return true;
    default:
      return false;
  }
}

void CPicProgressCtrl::Paint() {
  if (!timerStarted_ && position_ > 0) {
    // Set once; later paints skip this while timerStarted_ holds.
    timerStarted_ = SetTimer(Hwnd(), kShineTimer, kShinePeriod, nullptr) != 0;
  }
  PaintOverParent(Hwnd(), *this, [this](HDC dc, const RECT& client) { Draw(dc, client); });
}

// No standard border: the parent's background shows around the client area.
void CPicProgressCtrl::PaintFrame() {
  const HDC dc = GetWindowDC(Hwnd());
  if (!dc) return;
  DrawParentBkg(dc, Hwnd());
  ReleaseDC(Hwnd(), dc);
}

void CPicProgressCtrl::Draw(HDC dc, const RECT& client) {
  const int width = client.right - client.left;
  if (track_.IsLoaded()) {
    const int h = track_.Height();
    track_.DrawPart(dc, 0, 0, kCap, h, 0, 0, kCap, h);
    // The middle stretches a kCap-wide slice of the track between the two caps.
    track_.DrawPart(dc, kCap, 0, width - 2 * kCap, h, kCap, 0, kCap, h);
    track_.DrawPart(dc, width - kCap, 0, kCap, h, track_.Width() - kCap, 0, kCap, h);
  }
  DrawFill(dc, client);
}

void CPicProgressCtrl::DrawFill(HDC dc, const RECT& client) {
  int low = 0, high = 0;
  Range(&low, &high);
  if (low == high || !fill_.IsLoaded()) return;
  const int filled = FilledWidth(client.right - client.left, position_, low, high);
  if (filled < kMinimumFill) return;
  const int h = fill_.Height();
  {
    const CSavedDcState saved(dc);
    // Clipped to the fill so nothing reaches past its end. The saved state drops this clip before
    // the shine sets its own.
    IntersectClipRect(dc, 0, 0, filled, h);
    fill_.DrawPart(dc, 0, 0, kCap, h, 0, 0, kCap, h);
    fill_.DrawPart(dc, kCap, 0, filled - 2 * kCap, h, kCap, 0, fill_.Width() - 2 * kCap, h);
    fill_.DrawPart(dc, filled - kCap, 0, kCap, h, fill_.Width() - kCap, 0, kCap, h);
  }
  if (filled < kShineFromFill) {
    shineHidden_ = true;
    return;
  }
  shineHidden_ = false;
  if (!shine_.IsLoaded()) return;
  const CSavedDcState saved(dc);
  // Between the fill's caps. The shine's right edge stands at shinePosition_, so at -3 it is
  // wholly out of sight.
  IntersectClipRect(dc, kCap, 0, filled - kCap, h);
  shine_.DrawPart(dc, shinePosition_ - shine_.Width(), 0, shine_.Width(), h, 0, 0, shine_.Width(),
                  shine_.Height());
}

void CPicProgressCtrl::OnShineTimer() {
  int low = 0, high = 0;
  Range(&low, &high);
  if (low >= high || !shine_.IsLoaded()) return;
  RECT client = {};
  GetClientRect(Hwnd(), &client);
  // The shine's width is added so that it runs on until its left edge reaches the fill's end.
  const int target = shine_.Width() + FilledWidth(client.right, position_, low, high);
  shinePosition_ = NextShinePosition(shinePosition_, target, shineHidden_);
  // A hidden shine waits at the restart point without redrawing until a paint finds the fill wide
  // enough.
  if (shineHidden_) return;
  RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
