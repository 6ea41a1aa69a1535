#pragma once

#include <windows.h>

#include "skin/Image.h"

// The picture frame around a dialog's edit box: the edit is moved inside
// the frame's rectangle and the dialog draws the frame from its own paint.
class CBkgEdit {
 public:
  // Takes edit |editId| of |dialog| into |frame| (dialog client
  // coordinates); false when the edit is missing. A second call changes
  // nothing.
  bool Attach(HWND dialog, int editId, const RECT& frame);
  void Draw(HDC dc) const;
  // Where the edit goes inside |frame|; on systems before Vista the edit
  // sits one pixel lower and two shorter.
  static RECT EditRect(const RECT& frame, bool vistaOrLater);

 private:
  CImage image_;
  HWND edit_ = nullptr;
  RECT frame_ = {};
  bool attached_ = false;
};
