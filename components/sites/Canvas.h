#pragma once

#include <windows.h>

namespace sites {

// What the canvas window hands on: painting, the mouse, timers and the
// click it posts to itself.
class CCanvasClient {
 public:
  virtual void Paint(HDC dc) = 0;
  virtual void MouseMove(POINT point) = 0;
  virtual void MouseLeave() = 0;
  virtual void ButtonDown(POINT point) = 0;
  virtual void ButtonUp(POINT point) = 0;
  virtual bool HandAt(POINT point) const = 0;
  virtual void Timer(UINT_PTR id) = 0;
  virtual void Clicked(LONG id) = 0;
  // The window is being destroyed; no call follows.
  virtual void CanvasGone() = 0;

 protected:
  ~CCanvasClient() = default;
};

// The child window a built layout is drawn in.
inline constexpr wchar_t kCanvasClassName[] = L"OrvSitesCanvas";
// Posted by a button's release, so that the event reaches the sink after
// the mouse message is done: lParam the control's id.
inline constexpr UINT kMsgControlClicked = WM_APP + 0x51;

// A canvas of |width| x |height| at the top left of |owner|'s client area,
// above its other children; null when it cannot be created.
HWND CreateCanvas(HWND owner, int width, int height, CCanvasClient* client);

// Stops |canvas| calling its client, then destroys it.
void DestroyCanvas(HWND canvas);

}  // namespace sites
