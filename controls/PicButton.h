#pragma once

#include <windows.h>

#include <string>

#include "skin/Image.h"
#include "skin/SkinWindow.h"
#include "skin/WindowImpl.h"

// A dialog BUTTON painted from a strip of pictures: an image button, a
// check box or a text link. The button keeps its own behaviour: clicks
// reach the parent as BN_CLICKED and BM_GETCHECK/BM_SETCHECK keep working.
// While it has a notify window, hovering tells that window
// kMsgPictureButtonHover (wParam MAKEWPARAM(1, hover), lParam the button).
class CPicButton : public CWindowImpl, public CSkinWindow {
 public:
  enum Style : int { kImageButton = 0, kCheckBox = 1, kLink = 2 };
  static constexpr COLORREF kButtonTextColor = 0x00424242;
  static constexpr COLORREF kDisabledTextColor = 0x00C7C7C7;
  static constexpr int kCheckFrames = 12;

  CPicButton();
  ~CPicButton() override;

  // Strip |pngId| of |frames| equal frames; the window takes one frame's
  // size (it keeps its place). False for no frames or no picture.
  bool LoadImageStrip(unsigned pngId, int frames);
  bool LoadCheckImage();
  void SetStyle(Style style) { style_ = style; }
  void SetNotifyWindow(HWND window) { notify_ = window; }
  void SetText(const std::wstring& text);
  void Enable(bool enable);
  // The window's size becomes its text's (with the check frame for a
  // check box); it keeps its place.
  void FitToText();

  // Which frame of a face strip of |frames| frames shows: disabled 3,
  // pressed 2, hovered 1, else 0; an index the strip lacks shows frame 0.
  static int FaceFrame(bool enabled, bool pressed, bool hover, int frames);
  // Which of the check box's twelve frames shows for check state |check|
  // (0, 1 or 2).
  static int CheckFrame(int check, bool pressed, bool hover);

 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Paint();
  void DrawFace(HDC dc, const RECT& client) const;
  void DrawCheckBox(HDC dc, const RECT& client) const;
  void DrawLink(HDC dc, const RECT& client) const;
  std::wstring WindowText(int maxChars) const;
  void NotifyHover() const;
  void Redraw(bool erase) const;

  bool pressed_ = false;
  bool hover_ = false;
  bool tracking_ = false;
  CImage face_;
  CImage check_;
  int frames_ = 1;
  Style style_ = kImageButton;
  HWND notify_ = nullptr;
};
