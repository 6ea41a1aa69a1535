/*
 * Shows a skinned modal message box built from a dialog template. DoModal hands this object to
 * DialogBoxParamW, and DialogProc keeps it in DWLP_USER and routes messages to OnMessage.
 * WM_INITDIALOG paints the background once into cached_. WM_PAINT copies cached_ to the window,
 * and DrawBkg lends it to the picture controls as what lies behind them. The free functions at the
 * end run the whole cycle.
 */
#include "controls/MessageBox.h"

#include <algorithm>
#include <utility>

#include "common/OsVersion.h"
#include "common/RunLog.h"
#include "config/CommandParser.h"
#include "controls/ResizeWindow.h"
#include "controls/WindowIcons.h"
#include "resources/Codes.h"
#include "resources/ControlIds.h"
#include "resources/StringTable.h"

namespace {

constexpr int kTopRows = 30;    // the background's caption rows, unscaled
constexpr int kBottomRows = 3;  // its bottom rows, unscaled
constexpr POINT kIconAt = {15, 40};
constexpr int kButtonTop = 143;
constexpr int kButtonHeight = 28;
constexpr int kCancelLeft = 294;
constexpr int kCancelWidth = 76;
constexpr int kOkLeft = 212;
constexpr int kOkRight = 287;
constexpr int kReplacedOkShift = 20;  // a longer OK text needs a wider button
constexpr COLORREF kTextColor = 0x00666666;
constexpr COLORREF kLowerLineColor = 0x00575757;

void Place(HWND window, int x, int y, int width, int height) {
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsWindowsXp() {
  const OsVersion version = QueryReportedOsVersion();
  return version.major == 5 && version.minor == 1;
}

}  // namespace

MessageLines SplitMessageText(const std::wstring& text) {
  MessageLines lines;
  const size_t first = text.find(L'\n');
  // A text without a newline, or whose first character is one, goes whole into the upper line and
  // the lower line stays empty.
  if (first == std::wstring::npos || first == 0) {
    lines.upper = text;
    return lines;
  }
  lines.upper = text.substr(0, first);
  // "\r\n" ends the line: the carriage return is no part of its text.
  if (!lines.upper.empty() && lines.upper.back() == L'\r') lines.upper.pop_back();
  const std::wstring rest = text.substr(first + 1);
  const size_t second = rest.find(L'\n');
  // The lower line is what follows the second newline, or all of the rest when there is none or it
  // comes first. A, newline, B, newline, C gives A above and C below; A, newline, B gives A and B.
  lines.lower = second != std::wstring::npos && second > 0 ? rest.substr(second + 1) : rest;
  return lines;
}

CMessageBox::CMessageBox(const std::wstring& title, const std::wstring& text, unsigned flags)
    : title_(title), text_(text), flags_(flags) {}

CMessageBox::~CMessageBox() = default;

void CMessageBox::SetButtonTexts(const std::wstring& okText, const std::wstring& cancelText) {
  okText_ = okText;
  cancelText_ = cancelText;
}

int CMessageBox::DoModal(HWND parent) {
  const INT_PTR answer =
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MESSAGE_BOX), parent,
                      &CMessageBox::DialogProc, reinterpret_cast<LPARAM>(this));
  // A positive answer is the one EndDialog passed. DialogBoxParamW answers 0 or -1 when the box
  // never ran, which is logged with the error and reported as kBoxClosed.
  if (answer > 0) return static_cast<int>(answer);
  runlog::Write(L"message box", L"the box could not be shown (error " +
                                    std::to_wstring(GetLastError()) + L"): " + text_);
  return kBoxClosed;
}

INT_PTR CALLBACK CMessageBox::DialogProc(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
  // The object arrives as WM_INITDIALOG's lParam. Messages that come before it find no pointer and
  // return FALSE, leaving them to the dialog manager.
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<CMessageBox*>(lParam)->window_ = window;
  }
  auto* self = reinterpret_cast<CMessageBox*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!self) return FALSE;
  LRESULT result = 0;
  if (!self->OnMessage(message, wParam, lParam, &result)) return FALSE;
  // WM_INITDIALOG answers directly, where TRUE lets the dialog manager set the focus. Every other
  // handled message must give its result through DWLP_MSGRESULT.
  if (message == WM_INITDIALOG) return result;
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

bool CMessageBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The shadow sees every message before this box handles it, and its result is discarded.
  if (shadow_) {
    LRESULT ignored = 0;
    shadow_->OnOwnerMessage(window_, message, wParam, lParam, &ignored);
  }
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      *result = TRUE;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(window_, &ps);
      const SIZE size = cached_.Size();
      if (cached_.Get()) BitBlt(dc, 0, 0, size.cx, size.cy, cached_.Get(), 0, 0, SRCCOPY);
      EndPaint(window_, &ps);
      return true;
    }
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_LBUTTONDOWN:
      // A press anywhere in the client area acts as a press on the caption, so the box can be
      // dragged by it.
      PostMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      return true;
    case WM_CLOSE:
      EndDialog(window_, kBoxClosed);
      return true;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return true;
    default:
      return false;
  }
}

void CMessageBox::OnCommand(int id) {
  switch (id) {
    case IDC_BOX_OK:
      EndDialog(window_, kBoxOk);
      break;
    case IDC_BOX_CANCEL:
      EndDialog(window_, kBoxCancel);
      break;
    case IDC_BOX_CLOSE:
    case IDCANCEL:  // Escape closes, like the close button
      EndDialog(window_, kBoxClosed);
      break;
    case IDOK:  // Enter answers OK while there is an OK button
      if (IsWindowVisible(ok_.Hwnd())) EndDialog(window_, kBoxOk);
      break;
    default:
      break;
  }
}

void CMessageBox::OnInitDialog() {
  // The background goes first: it sizes the window and fills cached_ before the controls are set
  // up. The controls draw their background through DrawBkg, and the close button is placed against
  // the client's right edge.
  PaintBackground();
  SetUpButton(&ok_, IDC_BOX_OK, okText_, kOkLeft);
  SetUpButton(&cancel_, IDC_BOX_CANCEL, cancelText_, kCancelLeft);
  SetUpLines();
  SetUpCaptionRow();
  const std::wstring caption = LoadResourceString(kStrMessageCaption);
  SetWindowTextW(window_, caption.c_str());
  SetAppIcons(window_);
  AddShadow();
  if (!CCommandParser::IsSilent()) SetForegroundWindow(window_);
}

void CMessageBox::PaintBackground() {
  background_.LoadFromResource(kPngBoxBackground, L"PNG");
  icon_.LoadFromResource(kPngBoxIcon, L"PNG");
  alternativeIcon_.LoadFromResource(kPngBoxAlternativeIcon, L"PNG");
  // Without the background the box keeps its template size, has no cached picture to paint and is
  // not centred.
  if (!background_.IsLoaded()) return;
  const int width = background_.Width();
  const int height = background_.Height();
  ResizeWindow(window_, width, kHeight);
  {
    const CWindowDc like(window_);
    if (!cached_.Create(like.Get(), width, kHeight)) return;
  }
  const HDC dc = cached_.Get();
  // The background is drawn in three slices. The 30 caption rows and the 3 bottom rows are copied
  // as they are, and the rows between are stretched to fill kHeight minus 33, whatever the
  // picture's own height.
  background_.DrawPart(dc, 0, 0, width, kTopRows, 0, 0, width, kTopRows);
  background_.DrawPart(dc, 0, kTopRows, width, kHeight - kTopRows - kBottomRows, 0, kTopRows,
                       width, height - kTopRows - kBottomRows);
  background_.DrawPart(dc, 0, kHeight - kBottomRows, width, kBottomRows, 0, height - kBottomRows,
                       width, kBottomRows);
  if ((flags_ & kBoxIcon) && icon_.IsLoaded()) icon_.Draw(dc, kIconAt.x, kIconAt.y);
  // With both icon flags the alternative icon is drawn over the standard one at the same place.
  if ((flags_ & kBoxAlternativeIcon) && alternativeIcon_.IsLoaded()) {
    alternativeIcon_.Draw(dc, kIconAt.x, kIconAt.y);
  }
  Centre();
}

void CMessageBox::Centre() {
  RECT box = {};
  GetWindowRect(window_, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  MONITORINFO monitor = {sizeof(monitor)};
  const HWND parent = GetParent(window_);
  // A visible, non-minimised parent is the centre; otherwise the box centres in the work area of
  // its own monitor.
  const bool overParent = parent && IsWindowVisible(parent) && !IsIconic(parent);
  GetMonitorInfoW(MonitorFromWindow(overParent ? parent : window_, MONITOR_DEFAULTTONEAREST),
                  &monitor);
  const RECT work = monitor.rcWork;
  RECT around = work;
  if (overParent) GetWindowRect(parent, &around);
  int x = around.left + (around.right - around.left - width) / 2;
  int y = around.top + (around.bottom - around.top - height) / 2;
  // The box is pulled back inside the work area. For a work area from 0 to 1920, a parent from
  // 1500 to 2100 and a 400-wide box, x = 1500 + (600 - 400) / 2 = 1600, clamped to 1920 - 400 =
  // 1520.
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMessageBox::SetUpButton(CPicButton* button, int id, const std::wstring& text, int left) {
  button->SetBkgOwner(this);
  button->SubclassWindow(GetDlgItem(window_, id));
  button->LoadImageStrip(kPngBoxButton, 4);
  const bool isOk = id == IDC_BOX_OK;
  // A given text replaces the template's. For OK it also moves the left edge 20 pixels, widening
  // the button from 75 to 95 pixels against its fixed right edge.
  if (!text.empty()) {
    button->SetText(text);
    if (isOk) left -= kReplacedOkShift;
  } else if (flags_ & kBoxHideEmptyButtons) {
    ShowWindow(button->Hwnd(), SW_HIDE);
  }
  const int right = isOk ? kOkRight : left + kCancelWidth;
  Place(button->Hwnd(), left, kButtonTop, right - left, kButtonHeight);
}

void CMessageBox::SetUpLines() {
  const MessageLines lines = SplitMessageText(text_);
  struct Line {
    CPicStatic* control;
    int id;
    COLORREF color;
    RECT place;
    const std::wstring* text;
  };
  // The upper line gets 40 pixels of height and the lower 20 and a darker colour; both start at x
  // 73 and are 285 wide.
  const Line all[] = {
      {&upper_, IDC_BOX_UPPER_LINE, kTextColor, {73, 42, 73 + 285, 42 + 40}, &lines.upper},
      {&lower_, IDC_BOX_LOWER_LINE, kLowerLineColor, {73, 109, 73 + 285, 109 + 20}, &lines.lower},
  };
  for (const Line& line : all) {
    line.control->SetBkgOwner(this);
    line.control->SubclassWindow(GetDlgItem(window_, line.id));
    line.control->SetTextStyle(false);
    line.control->SetTextColor(line.color);
    line.control->SetText(*line.text);
    Place(line.control->Hwnd(), line.place.left, line.place.top,
          line.place.right - line.place.left, line.place.bottom - line.place.top);
  }
}

void CMessageBox::SetUpCaptionRow() {
  RECT client = {};
  GetClientRect(window_, &client);
  close_.SetBkgOwner(this);
  close_.SetTextColor(kTextColor);
  close_.SubclassWindow(GetDlgItem(window_, IDC_BOX_CLOSE));
  close_.LoadImageStrip(kPngBoxCloseButton, 4);
  RECT button = {};
  GetWindowRect(close_.Hwnd(), &button);
  SetWindowPos(close_.Hwnd(), nullptr, client.right - (button.right - button.left), 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  titleLine_.SetBkgOwner(this);
  titleLine_.SubclassWindow(GetDlgItem(window_, IDC_BOX_TITLE));
  titleLine_.SetTextStyle(false);
  titleLine_.SetTextColor(kTextColor);
  Place(titleLine_.Hwnd(), 6, IsWindowsXp() ? 11 : 7, 316, 20);
  titleLine_.SetText(title_);
}

void CMessageBox::AddShadow() {
  shadow_ = CreateShadowEdge();
  // When no shadow object is made, OnMessage forwards nothing and the box works without one.
  if (!shadow_) return;
  if (!shadowPicture_.LoadFromResource(kPngWindowShadow, L"PNG")) return;
  shadow_->Create(window_, nullptr, shadowPicture_.GetBitmap(), false);
}

void CMessageBox::DrawBkg(HDC dc, const RECT& screenRect) {
  // Picture controls take what lies behind them from cached_, the painted background.
  CopyCachedBackground(dc, cached_.Get(), window_, screenRect);
}

int ShowMessageText(const std::wstring& text, unsigned flags) {
  CMessageBox box(LoadResourceString(kStrMessageCaption), text, flags);
  return box.DoModal(GetActiveWindow());
}

int ShowMessage(unsigned stringId) { return ShowMessageText(LoadResourceString(stringId), kBoxIcon); }

int ShowConfirm(const std::wstring& text, const std::wstring& okText,
                const std::wstring& cancelText) {
  // A silent run never asks: the answer is kBoxCancel and no box is shown.
  if (CCommandParser::IsSilent()) return kBoxCancel;
  CMessageBox box(LoadResourceString(kStrMessageCaption), text, kBoxHideEmptyButtons | kBoxIcon);
  box.SetButtonTexts(okText, cancelText);
  return box.DoModal(GetActiveWindow());
}
