#pragma once

#include <windows.h>

// An owner that paints what lies behind a skinned child window.
class IDrawBkg {
 public:
  virtual ~IDrawBkg() = default;
  // Copies the part of the owner's background under |screenRect| (screen
  // coordinates) to (0, 0) of |dc|.
  virtual void DrawBkg(HDC dc, const RECT& screenRect) = 0;
};

// What an owner's DrawBkg does with its cached picture |cached| (a device
// context in |owner|'s client coordinates): the part under |screenRect| is
// copied to (0, 0) of |dc|, whose state is kept.
void CopyCachedBackground(HDC dc, HDC cached, HWND owner, const RECT& screenRect);
