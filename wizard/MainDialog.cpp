#include "wizard/MainDialog.h"

#include <string>

#include "common/GdiObject.h"
#include "resources/StringTable.h"

namespace {

constexpr wchar_t kClassName[] = L"OrvInstallerShellWnd";
constexpr int kWidth = 600;
constexpr int kHeight = 400;

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CGdiObject<HFONT> font(CreateFontW(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     CLEARTYPE_QUALITY, DEFAULT_PITCH, L"微软雅黑"));
  HGDIOBJ old = SelectObject(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x20, 0x6E, 0xC8));
  const std::wstring name = LoadResourceString(kStrProductName);
  DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &client,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  EndPaint(window, &ps);
}

WNDPROC gClassProc = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case kMsgAnotherInstanceStarted:  // a second start hands over to this window
      ShowWindow(window, SW_RESTORE);
      SetForegroundWindow(window);
      return 0;
    default:
      return CallWindowProcW(gClassProc, window, message, wParam, lParam);
  }
}

// The window is of the installer's main class (registered at start-up, a
// copy of the dialog class) so that a second start finds it; a plain class
// of its own stands in when that one is missing.
const wchar_t* WindowClass(HINSTANCE instance) {
  WNDCLASSEXW existing = {sizeof(existing)};
  if (GetClassInfoExW(instance, kMainWindowClassName, &existing)) return kMainWindowClassName;
  WNDCLASSEXW wc = {sizeof(wc)};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  return kClassName;
}

HWND CreateMainWindow(HINSTANCE instance) {
  const std::wstring title = LoadResourceString(kStrInstallerTitle);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND window = CreateWindowExW(0, WindowClass(instance), title.c_str(),
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, x, y, kWidth, kHeight,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return nullptr;
  gClassProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
  SendMessageW(window, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadIconW(instance, MAKEINTRESOURCEW(128))));
  return window;
}

}  // namespace

void RunMainDialogLoop(HINSTANCE instance, int showCommand) {
  HWND window = CreateMainWindow(instance);
  if (!window) return;
  ShowWindow(window, showCommand);
  // The wizard's pages are not part of this build: a hidden run has nothing
  // to wait for and closes at once.
  if (showCommand == SW_HIDE) PostMessageW(window, WM_CLOSE, 0, 0);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
