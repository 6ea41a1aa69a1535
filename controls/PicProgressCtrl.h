#pragma once

#include <windows.h>

#include "skin/Image.h"
#include "skin/SkinWindow.h"
#include "skin/WindowImpl.h"

// Where a progress bar's fill ends and its shine stands, as plain numbers.
namespace progressbar {

inline constexpr int kCap = 5;             // caps of the track and fill pictures
inline constexpr int kMinimumFill = 10;    // narrower fills are not drawn
inline constexpr int kShineFromFill = 35;  // the shine shows on fills at least this wide
inline constexpr int kShineStep = 6;       // pixels per tick
inline constexpr int kShineRestart = -3;

// The filled width for |position| of the range low..high; 0 for an empty range.
int FilledWidth(int clientWidth, float position, int low, int high);
// The shine's right edge after a tick: once at |target| it starts again
// just left of the bar; a visible shine then moves on by a step, never past
// the target.
int NextShinePosition(int shine, int target, bool hidden);

}  // namespace progressbar

// A standard progress bar painted from pictures: a track, a fill of the
// position's width and a shine that runs along a fill once it is wide
// enough. The range is the bar's own (PBM_SETRANGE); the owner loads the
// three pictures.
class CPicProgressCtrl : public CWindowImpl, public CSkinWindow {
 public:
  static constexpr UINT_PTR kShineTimer = 100;
  static constexpr UINT kShinePeriod = 10;  // milliseconds

  ~CPicProgressCtrl() override;

  void SetPos(float position);
  float GetPos() const { return position_; }
  CImage& Track() { return track_; }
  CImage& Fill() { return fill_; }
  CImage& Shine() { return shine_; }
  bool ShineHidden() const { return shineHidden_; }
  bool ShineTimerStarted() const { return timerStarted_; }
  int ShinePosition() const { return shinePosition_; }

  // The track and the fill of |client| as the window would paint them.
  void Draw(HDC dc, const RECT& client);

 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Paint();
  void PaintFrame();
  void DrawFill(HDC dc, const RECT& client);
  void OnShineTimer();
  void Range(int* low, int* high) const;

  CImage track_;
  CImage fill_;
  CImage shine_;
  float position_ = 0;
  int shinePosition_ = 0;
  bool shineHidden_ = true;
  bool timerStarted_ = false;
};
