/*
 * Shows the setup's progress as a captioned window with a line of text ending in the percent and a
 * framed bar. Create registers the class once, centres the window and passes the object as
 * creation data; Procedure stores that pointer and routes WM_PAINT to Paint, while SetPercent
 * stores the value and repaints at once.
 */
#include "testing/client_setup/ProgressWindow.h"

#include <string>

namespace {

constexpr wchar_t kClassName[] = L"OrvClientSetupProgress";
constexpr wchar_t kTitle[] = L"Orv 客户端安装";
constexpr wchar_t kText[] = L"正在安装 Orv 客户端…";
constexpr int kWidth = 360;
constexpr int kHeight = 120;
constexpr int kMargin = 16;
constexpr int kBarHeight = 18;

// BeginPaint and EndPaint as a pair.
class CPaintScope {
 public:
  // Tying EndPaint to the destructor ends the paint however Paint leaves, which validates the
  // update region.
  explicit CPaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
  ~CPaintScope() { EndPaint(window_, &paint_); }
  CPaintScope(const CPaintScope&) = delete;
  CPaintScope& operator=(const CPaintScope&) = delete;
  HDC Dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC dc_ = nullptr;
};

bool RegisterOnce(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass = {sizeof(windowClass)};
  // An already registered class is reused, so a second Create in the same process does not fail;
  // cbSize must be set before the lookup.
  if (GetClassInfoExW(instance, kClassName, &windowClass)) return true;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kClassName;
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

CProgressWindow::~CProgressWindow() {
  if (window_) DestroyWindow(window_);
}

bool CProgressWindow::Create(HINSTANCE instance) {
  if (!RegisterOnce(instance, Procedure)) return false;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  // Passing this as creation data lets Procedure find the object from WM_NCCREATE on.
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, kTitle, WS_POPUP | WS_CAPTION, x, y,
                            kWidth, kHeight, nullptr, nullptr, instance, this);
  if (!window_) return false;
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  return true;
}

void CProgressWindow::SetPercent(DWORD percent) {
  // Values above 100 are clamped, so 150 is painted as 100 %.
  percent_ = percent > 100 ? 100 : percent;
  if (!window_) return;
  InvalidateRect(window_, nullptr, TRUE);
  // UpdateWindow paints at once, without waiting for the thread to reach a message loop.
  UpdateWindow(window_);
}

LRESULT CALLBACK CProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Messages that arrive before WM_NCCREATE find no pointer, so they go to the default procedure
  // and nothing is painted.
  auto* self = reinterpret_cast<CProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_PAINT && self) {
    self->Paint();
    return 0;
  }
  // The setup ends the window itself; the user cannot close it half-way.
  if (message == WM_CLOSE) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

void CProgressWindow::Paint() {
  CPaintScope paint(window_);
  RECT client;
  GetClientRect(window_, &client);
  const HDC dc = paint.Dc();
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const std::wstring text = std::wstring(kText) + L" " + std::to_wstring(percent_) + L"%";
  RECT textBox = {kMargin, kMargin, client.right - kMargin, kMargin + 20};
  DrawTextW(dc, text.c_str(), -1, &textBox, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);

  RECT bar = {kMargin, kMargin + 32, client.right - kMargin, kMargin + 32 + kBarHeight};
  FrameRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWFRAME));
  InflateRect(&bar, -2, -2);
  // The bar fills the given share of its inner width: with an inner width of 308 pixels, 40 %
  // gives 308*40/100 = 123 pixels after integer division.
  bar.right = bar.left + (bar.right - bar.left) * static_cast<LONG>(percent_) / 100;
  if (bar.right > bar.left) FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
}
