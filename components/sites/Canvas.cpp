/*
 * Registers and drives the canvas child window. Its window procedure keeps the client pointer
 * passed at creation in GWLP_USERDATA and forwards painting, mouse, timer and posted click
 * messages to it. DestroyCanvas clears that pointer before destroying the window, so the client
 * then gets no call at all, not even CanvasGone. A window destroyed any other way reports to its
 * client through CanvasGone on WM_NCDESTROY.
 */
#include "components/sites/Canvas.h"

#include <windowsx.h>

// The linker's symbol for this module's image start, used as the HINSTANCE the class is registered
// under.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace sites {

namespace {

HINSTANCE Module() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

CCanvasClient* ClientOf(HWND window) {
  return reinterpret_cast<CCanvasClient*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// WM_MOUSELEAVE comes only after a TrackMouseEvent request, and each delivered leave ends that
// request, so every move renews it.
void TrackLeave(HWND window) {
  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
  TrackMouseEvent(&track);
}

// True only when the client wants a hand at the cursor's client position; otherwise the caller
// lets DefWindowProcW set the class's arrow.
bool SetHandCursor(HWND window, CCanvasClient* client) {
  POINT point = {};
  GetCursorPos(&point);
  ScreenToClient(window, &point);
  if (!client->HandAt(point)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

void Paint(HWND window, CCanvasClient* client) {
  PAINTSTRUCT paint = {};
  const HDC dc = BeginPaint(window, &paint);
  if (dc) client->Paint(dc);
  EndPaint(window, &paint);
}

// The messages a client takes; false for the others.
bool Dispatch(HWND window, CCanvasClient* client, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window, client);
      return true;
    // WM_PRINTCLIENT carries its device context in wParam, so the client paints into it without
    // BeginPaint.
    case WM_PRINTCLIENT:
      client->Paint(reinterpret_cast<HDC>(wParam));
      return true;
    case WM_MOUSEMOVE:
      TrackLeave(window);
      client->MouseMove(PointOf(lParam));
      return true;
    case WM_MOUSELEAVE:
      client->MouseLeave();
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Capture keeps the release coming to this window when the button is let go outside it.
      SetCapture(window);
      client->ButtonDown(PointOf(lParam));
      return true;
    case WM_LBUTTONUP:
      if (GetCapture() == window) ReleaseCapture();
      client->ButtonUp(PointOf(lParam));
      return true;
    case WM_TIMER:
      client->Timer(wParam);
      return true;
    case kMsgControlClicked:
      client->Clicked(static_cast<LONG>(lParam));
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The CREATESTRUCT arrives only with WM_NCCREATE, so any message before it finds no client and
  // goes to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  CCanvasClient* client = ClientOf(window);
  // Answered for every window of the class, with or without a client: returning 1 reports the
  // background as erased.
  if (message == WM_ERASEBKGND) return 1;
  // The pointer is cleared before CanvasGone, so nothing after that call reaches the client.
  if (message == WM_NCDESTROY && client) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    client->CanvasGone();
    client = nullptr;
  }
  if (client && message == WM_SETCURSOR && SetHandCursor(window, client)) return TRUE;
  // Handled messages return 0; the rest, and every message without a client, go to DefWindowProcW.
  if (client && Dispatch(window, client, message, wParam, lParam)) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterCanvasClass() {
  WNDCLASSEXW existing = {sizeof(existing)};
  // Registration happens once per module: later calls find the class and return true.
  if (GetClassInfoExW(Module(), kCanvasClassName, &existing)) return true;
  WNDCLASSEXW windowClass = {sizeof(windowClass)};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &CanvasProc;
  windowClass.hInstance = Module();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kCanvasClassName;
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

HWND CreateCanvas(HWND owner, int width, int height, CCanvasClient* client) {
  if (!RegisterCanvasClass()) return nullptr;
  const HWND canvas =
      CreateWindowExW(0, kCanvasClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                      width, height, owner, nullptr, Module(), client);
  // Puts the canvas above the owner's other children without moving, sizing or activating it.
  if (canvas) SetWindowPos(canvas, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return canvas;
}

void DestroyCanvas(HWND canvas) {
  if (!canvas || !IsWindow(canvas)) return;
  SetWindowLongPtrW(canvas, GWLP_USERDATA, 0);
  DestroyWindow(canvas);
}

}  // namespace sites
