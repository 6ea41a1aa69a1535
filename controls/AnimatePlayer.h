#pragma once

#include <windows.h>

#include <string>

#include "skin/Image.h"
#include "skin/SkinWindow.h"
#include "skin/WindowImpl.h"

// A child window that plays an animation held as one picture with all its
// frames side by side: on every tick of its timer it shows the next frame
// over the parent's background (from the background owner). A player that
// does not loop stops at its last frame and tells its parent with
// kMsgAnimationFinished (sent, wParam 0, lParam 0). The window lets every
// mouse message through to the window below.
class CAnimatePlayer : public CWindowImpl, public CSkinWindow {
 public:
  static constexpr UINT_PTR kTimerId = 10000;
  static constexpr int kDefaultPeriod = 100;  // milliseconds

  CAnimatePlayer() = default;
  ~CAnimatePlayer() override;

  // A strip of |frames| frames from resource |id| of |type|, shown from
  // |startFrame|; |resize| makes the window one frame large (it keeps its
  // place). Runs when there is more than one frame and a period; otherwise
  // shows the frame and tells the parent at once that it is finished.
  // False when the picture did not load.
  bool LoadFromResource(unsigned id, const wchar_t* type, int frames, bool resize,
                        int startFrame);
  // The same from a file, from frame 0; the parent is never told anything
  // when the animation does not run.
  bool LoadFromFile(const std::wstring& path, int frames, bool resize);
  // Stores |period| and |align| (FrameAlign bits) and loads |path|.
  bool PlayFile(const std::wstring& path, int frames, int period, bool resize, int align);

  // Starts again from frame 0 with |milliseconds| between frames.
  void SetPeriod(int milliseconds);
  int GetPeriod() const { return period_; }
  int SetAlign(int flags);  // answers the previous flags
  int GetAlign() const { return align_; }
  bool SetLoop(bool loop);  // answers the previous setting
  bool GetLoop() const { return loop_; }
  // An index outside the strip is shown as frame 0 at the next draw.
  int SetCurFrame(int index);  // answers the previous index
  int GetCurFrame() const { return current_; }
  int GetFrameCount() const { return frames_; }
  const std::wstring& GetFilePath() const { return path_; }

  // Frame |index| placed by the align flags in |rect| of |dc|; false (and
  // nothing drawn) without a picture or for an index outside the strip.
  bool DrawFrame(HDC dc, const RECT& rect, int index) const;
  // The current frame, without moving on.
  void DrawCurrent(HDC dc, const RECT& rect) const;
  // The window exists and a strip is loaded.
  bool IsReady() const;
  // The window's rectangle in its parent's client coordinates; false when
  // not ready.
  bool GetRectInParent(RECT* out) const;

 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void StopTimer();
  void StartTimer();
  // Shows the strip after a load: optional resize, a first draw, the timer
  // when it has something to play. Whether the timer runs.
  bool Begin(bool resize);
  void Draw(bool advance);
  void Advance();
  void OnTimer();
  void NotifyParent() const;
  SIZE FrameSize() const;

  CImage strip_;
  bool loop_ = true;
  int current_ = 0;
  int frames_ = 1;
  int align_ = 0;
  int period_ = kDefaultPeriod;
  std::wstring path_;
};
