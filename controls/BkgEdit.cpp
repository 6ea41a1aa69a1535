/*
 * Fits a dialog's edit box inside a picture frame. Attach moves the edit into the frame's inner
 * rectangle, and Draw paints the frame picture in three slices.
 */
#include "controls/BkgEdit.h"

#include "common/OsVersion.h"
#include "resources/Codes.h"

namespace {

constexpr int kCap = 4;

}  // namespace

RECT CBkgEdit::EditRect(const RECT& frame, bool vistaOrLater) {
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int top = frame.top + (vistaOrLater ? 6 : 7);
  const int editHeight = height - (vistaOrLater ? 11 : 13);
  const int left = frame.left + 8;
  // A {0,0,200,30} frame on Vista or later gives {8,6,196,25}; before Vista the top is 7 and the
  // height 17.
  return RECT{left, top, left + width - 12, top + editHeight};
}

bool CBkgEdit::Attach(HWND dialog, int editId, const RECT& frame) {
  if (attached_) return true;
  edit_ = GetDlgItem(dialog, editId);
  if (!edit_) return false;
  image_.LoadFromResource(kPngEditFrame, L"PNG");
  frame_ = frame;
  const RECT edit = EditRect(frame, QueryReportedOsVersion().major >= 6);
  MoveWindow(edit_, edit.left, edit.top, edit.right - edit.left, edit.bottom - edit.top, TRUE);
  attached_ = true;
  return true;
}

void CBkgEdit::Draw(HDC dc) const {
  if (!attached_ || !image_.IsLoaded()) return;
  const int x = frame_.left, y = frame_.top;
  const int width = frame_.right - frame_.left;
  const int height = frame_.bottom - frame_.top;
  const int source = image_.Width();
  const int h = image_.Height();
  // The 4-pixel end caps are copied unstretched and only the middle is stretched: a 200-wide frame
  // from a 40-wide picture stretches 32 source columns to 192.
  image_.DrawPart(dc, x, y, kCap, height, 0, 0, kCap, h);
  image_.DrawPart(dc, x + kCap, y, width - 2 * kCap, height, kCap, 0, source - 2 * kCap, h);
  image_.DrawPart(dc, x + width - kCap, y, kCap, height, source - kCap, 0, kCap, h);
}
