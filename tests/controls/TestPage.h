#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A visible top-level window standing in for a page: it records the
// messages its controls send it and answers WM_COMMAND with kCommandAnswer.
// |onMessage|, when set, sees every message first (a shadow's owner hands
// them on).
namespace controlstest {

inline constexpr LRESULT kCommandAnswer = 77;

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class CTestPage {
 public:
  explicit CTestPage(const RECT& rect) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &CTestPage::Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"OrvControlsTestPage";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                              wc.hInstance, this);
    // Not activated: the display has no window manager, and an active
    // window's end waits for one.
    ShowWindow(window_, SW_SHOWNOACTIVATE);
  }
  ~CTestPage() { DestroyWindow(window_); }
  CTestPage(const CTestPage&) = delete;
  CTestPage& operator=(const CTestPage&) = delete;

  HWND Hwnd() const { return window_; }
  // Messages of |message| received so far.
  std::vector<Received> Of(UINT message) const {
    std::vector<Received> found;
    for (const Received& r : received) {
      if (r.message == message) found.push_back(r);
    }
    return found;
  }

  std::vector<Received> received;
  std::function<void(UINT, WPARAM, LPARAM)> onMessage;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(
                            reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<CTestPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (self->onMessage) self->onMessage(message, wParam, lParam);
    self->received.push_back(Received{message, wParam, lParam});
    if (message == WM_COMMAND) return kCommandAnswer;
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
};

// Where |child| lies in its parent's client area.
inline RECT RectInParent(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// "left,top,right,bottom", for readable comparisons.
inline std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

}  // namespace controlstest
