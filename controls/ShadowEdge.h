#pragma once

#include <windows.h>

#include <memory>

#include "skin/GdiplusApi.h"

// A soft drop shadow around a borderless top-level window (its owner): a
// layered window of its own that takes no input, drawn from a shadow
// picture with per-pixel alpha, that follows the owner as it moves,
// resizes, shows and hides.
class IShadowEdge {
 public:
  // Destroys the shadow window (if the owner has not taken it along) and
  // the object.
  virtual void Release() = 0;
  // Makes the shadow window for |owner| from |bitmap| (its border is the
  // shadow, |margins| thick: left, top, right, bottom; the default when
  // null). With |ownsBitmap| the picture is disposed with the shadow, so a
  // picture that a CImage holds is passed with false. Null, and the
  // picture left to the caller, when there is no picture or owner, the
  // picture is empty or the shadow already has its window.
  virtual HWND Create(HWND owner, const RECT* margins, gdip::Image* bitmap, bool ownsBitmap) = 0;
  // The owner hands every message it receives here before handling it
  // itself; the shadow follows it. Always 0: the owner's own handling goes
  // on. |result| gets an answer where the shadow has one (TRUE for
  // WM_MOVING).
  virtual LRESULT OnOwnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 LRESULT* result) = 0;
  // Shows the shadow (re-placed and drawn again) while the owner is visible
  // and neither minimised nor maximised, or hides it. False when there is
  // no shadow window.
  virtual bool Show(bool show) = 0;

 protected:
  ~IShadowEdge() = default;
};

struct ShadowEdgeRelease {
  void operator()(IShadowEdge* shadow) const {
    if (shadow) shadow->Release();
  }
};
using ShadowEdgePtr = std::unique_ptr<IShadowEdge, ShadowEdgeRelease>;

// A new shadow without a window yet.
ShadowEdgePtr CreateShadowEdge();
