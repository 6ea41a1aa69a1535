/*
 * Plays a strip of side-by-side frames in a child window, paced by a window timer with id
 * kTimerId. Each load stops the timer, sets the frame count and calls Begin. Begin resizes, draws
 * once and starts the timer only when there is something to play. Each WM_TIMER then advances
 * current_ and redraws over the parent's background.
 */
#include "controls/AnimatePlayer.h"

#include <utility>

#include "common/DeviceContext.h"
#include "controls/FramePlacement.h"
#include "controls/ResizeWindow.h"
#include "resources/Codes.h"
#include "skin/MemoryDc.h"
#include "skin/Render.h"

namespace {

// Keeps the count at least 1 so FrameSize never divides by zero: 0 or -3 frames become 1.
int FrameCountOf(int frames) { return frames > 1 ? frames : 1; }

}  // namespace

CAnimatePlayer::~CAnimatePlayer() {
  // While this object is still whole: the window's last messages come here.
  Detach();
}

bool CAnimatePlayer::LoadFromResource(unsigned id, const wchar_t* type, int frames, bool resize,
                                      int startFrame) {
  StopTimer();
  const bool loaded = strip_.LoadFromResource(id, type);
  frames_ = FrameCountOf(frames);
  current_ = startFrame;
  // The frame count and start frame are stored even when the load fails.
  if (!loaded) return false;
  // Only this load path reports at once: a strip that will not run counts as finished.
  if (!Begin(resize)) NotifyParent();
  return true;
}

bool CAnimatePlayer::LoadFromFile(const std::wstring& path, int frames, bool resize) {
  StopTimer();
  path_ = path;
  const bool loaded = strip_.LoadFromFile(path);
  current_ = 0;
  frames_ = FrameCountOf(frames);
  if (!loaded) return false;
  Begin(resize);
  return true;
}

bool CAnimatePlayer::PlayFile(const std::wstring& path, int frames, int period, bool resize,
                              int align) {
  StopTimer();
  current_ = 0;
  align_ = align;
  period_ = period;
  return LoadFromFile(path, frames, resize);
}

bool CAnimatePlayer::Begin(bool resize) {
  if (resize && Hwnd()) {
    const SIZE frame = FrameSize();
    ResizeWindow(Hwnd(), frame.cx, frame.cy);
  }
  Draw(false);
  // A single frame or a period of 0 or less leaves one frame shown and no timer.
  if (frames_ <= 1 || period_ <= 0) return false;
  StartTimer();
  return true;
}

void CAnimatePlayer::SetPeriod(int milliseconds) {
  StopTimer();
  current_ = 0;
  period_ = milliseconds;
  if (!strip_.IsLoaded() || frames_ <= 1 || period_ <= 0) return;
  Draw(false);
  StartTimer();
}

int CAnimatePlayer::SetAlign(int flags) { return std::exchange(align_, flags); }

bool CAnimatePlayer::SetLoop(bool loop) { return std::exchange(loop_, loop); }

int CAnimatePlayer::SetCurFrame(int index) { return std::exchange(current_, index); }

SIZE CAnimatePlayer::FrameSize() const {
  // The strip's width is shared equally: a 400-pixel strip of 8 frames gives 50-pixel frames.
  return SIZE{strip_.Width() / frames_, strip_.Height()};
}

bool CAnimatePlayer::DrawFrame(HDC dc, const RECT& rect, int index) const {
  if (!strip_.IsLoaded() || frames_ <= 0 || index < 0 || index >= frames_) return false;
  const RECT placed = PlaceFrame(rect, FrameSize(), align_);
  CRender::DrawFrameStrip(placed.left, placed.top, dc, placed.right - placed.left,
                          placed.bottom - placed.top, strip_, frames_, index);
  return true;
}

void CAnimatePlayer::DrawCurrent(HDC dc, const RECT& rect) const {
  DrawFrame(dc, rect, current_);
}

bool CAnimatePlayer::IsReady() const {
  return Hwnd() && IsWindow(Hwnd()) && strip_.IsLoaded() && frames_ > 0;
}

bool CAnimatePlayer::GetRectInParent(RECT* out) const {
  if (!out || !IsReady()) return false;
  RECT rect = {};
  GetWindowRect(Hwnd(), &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(Hwnd()), reinterpret_cast<POINT*>(&rect), 2);
  *out = rect;
  return true;
}

void CAnimatePlayer::StopTimer() {
  if (Hwnd()) KillTimer(Hwnd(), kTimerId);
}

void CAnimatePlayer::StartTimer() {
  StopTimer();
  if (Hwnd()) SetTimer(Hwnd(), kTimerId, static_cast<UINT>(period_), nullptr);
}

void CAnimatePlayer::Advance() {
  // With 4 frames, from 2 the next is 3 and playing goes on. From 3 a looping player wraps to 0,
  // while another stays on 3 and its timer stops.
  if (++current_ < frames_) return;
  if (loop_) {
    current_ = 0;
    return;
  }
  current_ = frames_ - 1;
  StopTimer();
}

void CAnimatePlayer::Draw(bool advance) {
  if (!Hwnd()) return;
  if (advance) Advance();
  RECT client = {};
  GetClientRect(Hwnd(), &client);
  const CWindowDc target(Hwnd());
  if (!target.Get()) return;
  const CMemoryDc buffer(target.Get(), client);
  const HDC dc = buffer.Get();
  if (!dc) return;
  // The parent's background is drawn before the checks below, so a window without a strip still
  // shows what lies behind it.
  DrawParentBkg(dc, Hwnd());
  if (!strip_.IsLoaded() || frames_ <= 0) return;
  if (current_ < 0 || current_ >= frames_) current_ = 0;
  DrawFrame(dc, client, current_);
}

void CAnimatePlayer::NotifyParent() const {
  if (Hwnd()) SendMessageW(GetParent(Hwnd()), kMsgAnimationFinished, 0, 0);
}

void CAnimatePlayer::OnTimer() {
  Draw(true);
  // Advance keeps current_ on the last frame of a non-looping strip, so this fires when that frame
  // has been drawn.
  if (!loop_ && current_ >= frames_ - 1) NotifyParent();
}

bool CAnimatePlayer::ProcessMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
  switch (message) {
    case WM_TIMER:
      OnTimer();
      *result = 0;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint = {};
      BeginPaint(Hwnd(), &paint);
      Draw(false);
      EndPaint(Hwnd(), &paint);
      *result = 0;
      return true;
    }
    // Returning 1 without erasing leaves the painting to Draw, which lays the parent's background
    // itself.
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_NCHITTEST:
      *result = HTTRANSPARENT;
      return true;
    case WM_DESTROY:
      StopTimer();
      return false;
    default:
      return false;
  }
}
