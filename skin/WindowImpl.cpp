/*
 * Routes a window's messages to the object that drives it, found through a window property that
 * holds the object's pointer. SubclassWindow sets the property and swaps in WindowProc, keeping
 * the replaced procedure for DefaultProc. Create passes the object as creation data, so WindowProc
 * attaches it at WM_NCCREATE. Each message goes to ProcessMessage unless the object is dying, and
 * whatever it leaves unhandled goes to DefaultProc. At WM_NCDESTROY the property and state are
 * cleared before OnFinalMessage runs.
 */
#include "skin/WindowImpl.h"

namespace {

constexpr wchar_t kOwnerProperty[] = L"OrvWindowImpl";
constexpr wchar_t kChildClass[] = L"OrvSkinChild";

ATOM RegisterChildClass(WNDPROC procedure) {
  // The class is registered on the first call only; later calls get that first result whatever
  // procedure they pass.
  static const ATOM atom = [procedure] {
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kChildClass;
    return RegisterClassExW(&wc);
  }();
  return atom;
}

}  // namespace

CWindowImpl::~CWindowImpl() {
  // Set before Detach so the messages that destruction sends skip ProcessMessage, whose derived
  // override is already gone, and go straight to DefaultProc.
  dying_ = true;
  Detach();
}

CWindowImpl* CWindowImpl::FromWindow(HWND window) {
  return static_cast<CWindowImpl*>(GetPropW(window, kOwnerProperty));
}

void CWindowImpl::Attach(HWND window) {
  hwnd_ = window;
  SetPropW(window, kOwnerProperty, this);
}

void CWindowImpl::Forget() {
  if (hwnd_) RemovePropW(hwnd_, kOwnerProperty);
  hwnd_ = nullptr;
  previous_ = nullptr;
  created_ = false;
}

bool CWindowImpl::SubclassWindow(HWND window) {
  if (hwnd_ || !IsWindow(window) || FromWindow(window)) return false;
  // Attached before the procedure is swapped, so the first message WindowProc gets already finds
  // its owner.
  Attach(window);
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
  // A zero previous procedure means the swap failed; Forget then removes the property set above.
  if (previous_) return true;
  Forget();
  return false;
}

HWND CWindowImpl::UnsubclassWindow() {
  // A created window has no procedure to give back, so it is refused here; Detach destroys it
  // instead.
  if (!hwnd_ || created_) return nullptr;
  const HWND window = hwnd_;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  Forget();
  return window;
}

HWND CWindowImpl::Create(HWND parent, const RECT& rect, DWORD style, DWORD exStyle) {
  if (hwnd_ || !RegisterChildClass(&WindowProc)) return nullptr;
  // Set before CreateWindowExW, since the window's first messages run inside that call and must
  // already see a created window.
  created_ = true;
  const HWND window = CreateWindowExW(exStyle, kChildClass, L"", style, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, parent,
                                      nullptr, GetModuleHandleW(nullptr), this);
  if (!window) created_ = false;
  return window;
}

void CWindowImpl::Detach() {
  if (!hwnd_) return;
  if (created_) {
    DestroyWindow(hwnd_);  // WM_NCDESTROY forgets the window
    return;
  }
  UnsubclassWindow();
}

LRESULT CWindowImpl::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (previous_) return CallWindowProcW(previous_, hwnd_, message, wParam, lParam);
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK CWindowImpl::WindowProc(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
  CWindowImpl* self = FromWindow(window);
  // A created window has no property yet at its first message, so the object that Create passed as
  // creation data is attached here.
  if (!self && message == WM_NCCREATE) {
    self = static_cast<CWindowImpl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (self) self->Attach(window);
  }
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  if (self->dying_ || !self->ProcessMessage(message, wParam, lParam, &result)) {
    result = self->DefaultProc(message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // A subclassed control's own procedure has had its last message too.
    self->Forget();
    // Runs after Forget, so the object no longer holds the window when it is called.
    self->OnFinalMessage();
  }
  return result;
}
