/*
 * Gives every page a child dialog made from its template, with the object kept in DWLP_USER.
 * DialogProc sends each message first through OnCommonMessage (painting, dragging, no erase) and
 * then through the page's OnMessage, and returns the result the way the dialog manager expects.
 */
#include "wizard/PageBase.h"

#include "controls/ResizeWindow.h"
#include "skin/MemoryDc.h"

CPageBase::~CPageBase() {
  if (window_ && IsWindow(window_)) {
    // With DWLP_USER cleared, DialogProc finds no object and leaves the destroy messages to the
    // dialog manager.
    SetWindowLongPtrW(window_, DWLP_USER, 0);  // no message reaches a page being destroyed
    DestroyWindow(window_);
  }
}

bool CPageBase::Create(HWND parent, const RECT& rect) {
  if (window_) return true;
  CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent,
                     &CPageBase::DialogProc, reinterpret_cast<LPARAM>(this));
  // window_ is set during WM_INITDIALOG inside CreateDialogParamW, so a null handle here means the
  // dialog was not made.
  if (!window_) return false;
  PlaceWindow(window_, rect);
  return true;
}

void CPageBase::InvalidateChildren(bool erase) {
  for (HWND child : children_) InvalidateRect(child, nullptr, erase);
}

void CPageBase::AddChild(HWND child) {
  if (IsWindow(child)) children_.push_back(child);
}

void CPageBase::PaintBackground(HDC dc) {
  if (owner_) owner_->PaintBkgUnder(dc, window_);
}

INT_PTR CALLBACK CPageBase::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<CPageBase*>(lParam)->window_ = window;
  }
  auto* self = reinterpret_cast<CPageBase*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!self) return FALSE;
  LRESULT result = 0;
  if (!self->OnCommonMessage(message, lParam, &result) &&
      !self->OnMessage(message, wParam, lParam, &result)) {
    return FALSE;
  }
  // For these messages the dialog manager reads the procedure's return value itself; for all
  // others the result goes through DWLP_MSGRESULT.
  if (message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT) {
    return static_cast<INT_PTR>(result);
  }
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

// Drawn off screen first: the install page's ring turns 50 times a second.
void CPageBase::Paint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window_, &ps);
  RECT client = {};
  GetClientRect(window_, &client);
  {
    const CMemoryDc buffer(dc, client);
    // Falls back to painting the window's DC directly when the memory DC could not be made.
    const HDC target = buffer.Get() ? buffer.Get() : dc;
    PaintBackground(target);
    PaintOver(target);
  }
  EndPaint(window_, &ps);
}

bool CPageBase::OnCommonMessage(UINT message, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      *result = TRUE;
      return true;
    case WM_PAINT:
      Paint();
      return true;
    case WM_LBUTTONDOWN:
      // Any free point of a page drags the main window.
      PostMessageW(GetParent(window_), WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      *result = 0;
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_NCDESTROY:
      window_ = nullptr;  // the page goes with the main window
      children_.clear();
      // Returning false leaves WM_NCDESTROY to the page's OnMessage and the dialog manager.
      return false;
    default:
      return false;
  }
}
