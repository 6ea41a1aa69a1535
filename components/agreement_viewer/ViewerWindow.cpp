/*
 * Builds and runs the viewer's window: a rich edit control above a bar holding a close button.
 * Create loads a rich edit library, sizes the font and window for the screen's DPI, registers the
 * class and creates the window with the object pointer as its creation parameter, so WindowProc
 * can route messages to Handle. Layout places the children on each resize, PaintBar draws the
 * bar's top line, and Run pumps messages until closing the window posts quit.
 */
#include "components/agreement_viewer/ViewerWindow.h"

#include <richedit.h>

#include <algorithm>

#include "common/SystemLibrary.h"
#include "components/agreement_viewer/RtfContent.h"
#include "components/agreement_viewer/ViewerResources.h"

namespace {

constexpr wchar_t kWindowClass[] = L"OrvAgreementViewer";
constexpr wchar_t kFace[] = L"微软雅黑";
constexpr int kFontPoints = 9;
constexpr int kPointsPerInch = 72;
constexpr int kTwipsPerPoint = 20;

// Sizes at 96 dots per inch.
constexpr int kDefaultDpi = 96;
// For example, at 144 DPI Scaled turns this 720 into MulDiv(720, 144, 96) = 1080 pixels.
constexpr int kWindowWidth = 720;
constexpr int kWindowHeight = 560;
constexpr int kScreenMargin = 40;
constexpr int kBarHeight = 56;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 30;
constexpr int kBarPadding = 20;
constexpr int kTextMarginX = 24;
constexpr int kTextMarginY = 16;
constexpr int kLineWidth = 1;

constexpr COLORREF kTextBackground = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBarBackground = RGB(0xF3, 0xF7, 0xFF);
constexpr COLORREF kLine = RGB(0xE5, 0xE5, 0xE5);

struct RichEditLibrary {
  const wchar_t* file;
  const wchar_t* windowClass;
};
// The newer library first; systems without it have the older one.
constexpr RichEditLibrary kRichEditLibraries[] = {{L"msftedit.dll", L"RICHEDIT50W"},
                                                  {L"riched20.dll", L"RichEdit20W"}};

std::wstring LoadText(HINSTANCE instance, UINT id) {
  const wchar_t* text = nullptr;
  // A buffer length of 0 makes LoadStringW store a pointer to the resource's own text, which is
  // not null-terminated, so the string is built from the returned length.
  const int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

RECT WorkArea() {
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // If the work-area query fails, the whole-screen rectangle set above is returned.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// The window's place: its size, made smaller on small screens, centred on the work area.
RECT CentredPlace(int width, int height, int margin) {
  const RECT area = WorkArea();
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  // For example, on a 1024x600 work area at 0,0 and 96 DPI, the height becomes min(560, 600 - 80)
  // = 520 with top (600 - 520) / 2 = 40, while the width stays 720 with left (1024 - 720) / 2 =
  // 152.
  width = std::min(width, areaWidth - 2 * margin);
  height = std::min(height, areaHeight - 2 * margin);
  const int left = area.left + (areaWidth - width) / 2;
  const int top = area.top + (areaHeight - height) / 2;
  return {left, top, left + width, top + height};
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDefaultDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

int CViewerWindow::Scaled(int pixels) const { return MulDiv(pixels, dpi_, kDefaultDpi); }

bool CViewerWindow::LoadRichEdit() {
  for (const RichEditLibrary& library : kRichEditLibraries) {
    // Reset releases any library loaded by an earlier try, so only one module is held. editClass_
    // points at the table's literal, which lives for the whole program.
    richEdit_.Reset(LoadSystemLibrary(library.file));
    if (!richEdit_.Valid()) continue;
    editClass_ = library.windowClass;
    return true;
  }
  return false;
}

bool CViewerWindow::Create(HINSTANCE instance, const std::wstring& title, const std::string& rtf) {
  // The library must be loaded first: it provides the window class that CreateControls names.
  if (!LoadRichEdit()) return false;
  dpi_ = ScreenDpi();
  // A negative height asks for character height; for example, 9 points at 96 DPI is -MulDiv(9, 96,
  // 72) = -12 pixels.
  font_.Reset(CreateFontW(-MulDiv(kFontPoints, dpi_, kPointsPerInch), 0, 0, 0, FW_NORMAL, FALSE,
                          FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          CLEARTYPE_QUALITY, DEFAULT_PITCH, kFace));
  barBrush_.Reset(CreateSolidBrush(kBarBackground));
  lineBrush_.Reset(CreateSolidBrush(kLine));

  WNDCLASSEXW windowClass = {sizeof(windowClass)};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  // The brushes are made before registration because the class background is the bar brush, which
  // fills every part of the client area not covered by a child.
  windowClass.hbrBackground = barBrush_.Get();
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) return false;

  const RECT place = CentredPlace(Scaled(kWindowWidth), Scaled(kWindowHeight), Scaled(kScreenMargin));
  window_ = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            place.left, place.top, place.right - place.left,
                            place.bottom - place.top, nullptr, nullptr, instance, this);
  if (!window_ || !CreateControls(instance)) return false;
  // Handle skips any WM_SIZE that came before the controls existed, so the first placement is done
  // here.
  Layout();
  if (!StreamRtfInto(edit_, rtf)) return false;
  // The text starts at its top, whatever the control did while it filled.
  SendMessageW(edit_, EM_SETSEL, 0, 0);
  SendMessageW(edit_, WM_VSCROLL, SB_TOP, 0);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  SetFocus(edit_);
  return true;
}

bool CViewerWindow::CreateControls(HINSTANCE instance) {
  edit_ = CreateWindowExW(0, editClass_, L"",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE |
                              ES_READONLY | ES_AUTOVSCROLL | ES_NOHIDESEL,
                          0, 0, 0, 0, window_, nullptr, instance, nullptr);
  // The button's id is IDOK, so a click, or Enter through IsDialogMessageW, sends WM_COMMAND with
  // IDOK and closes the window.
  close_ = CreateWindowExW(0, L"BUTTON", LoadText(instance, kViewerStrClose).c_str(),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                           window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance,
                           nullptr);
  if (!edit_ || !close_) return false;
  SendMessageW(close_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  PrepareEdit();
  return true;
}

// White, read-only, the page face for text the file leaves unformatted.
void CViewerWindow::PrepareEdit() {
  SendMessageW(edit_, EM_SETBKGNDCOLOR, 0, kTextBackground);
  SendMessageW(edit_, EM_SETREADONLY, TRUE, 0);
  SendMessageW(edit_, EM_SETEVENTMASK, 0, 0);
  CHARFORMAT2W format = {};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET;
  format.yHeight = kFontPoints * kTwipsPerPoint;
  format.bCharSet = GB2312_CHARSET;
  lstrcpynW(format.szFaceName, kFace, LF_FACESIZE);
  // SCF_DEFAULT sets the format used wherever the streamed RTF gives no face or size; 9 points is
  // 9 * 20 = 180 twips.
  SendMessageW(edit_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

void CViewerWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int bar = Scaled(kBarHeight);
  // Clamped at 0 so a client area shorter than the bar does not give the edit a negative height.
  const int textHeight = std::max<int>(0, client.bottom - bar);
  MoveWindow(edit_, 0, 0, client.right, textHeight, TRUE);
  RECT text;
  GetClientRect(edit_, &text);
  // The formatting rectangle is inset inside the control, by 24 pixels left and right and 16 top
  // and bottom at 96 DPI.
  InflateRect(&text, -Scaled(kTextMarginX), -Scaled(kTextMarginY));
  SendMessageW(edit_, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&text));
  const int buttonWidth = Scaled(kButtonWidth);
  const int buttonHeight = Scaled(kButtonHeight);
  MoveWindow(close_, client.right - Scaled(kBarPadding) - buttonWidth,
             textHeight + (bar - buttonHeight) / 2, buttonWidth, buttonHeight, TRUE);
  InvalidateRect(window_, nullptr, TRUE);
}

// The bar's top line; the class brush fills the rest.
void CViewerWindow::PaintBar() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  const int top = client.bottom - Scaled(kBarHeight);
  const RECT line = {0, top, client.right, top + kLineWidth};
  FillRect(dc, &line, lineBrush_.Get());
  EndPaint(window_, &paint);
}

LRESULT CALLBACK CViewerWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<CViewerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<CViewerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE find the user data still 0 and go to DefWindowProcW.
  return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CViewerWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (edit_) Layout();
      return 0;
    case WM_PAINT:
      PaintBar();
      return 0;
    case WM_CTLCOLORBTN:
      // Returning the bar brush makes the area around the button match the bar.
      return reinterpret_cast<LRESULT>(barBrush_.Get());
    case WM_COMMAND:
      // IDCANCEL arrives when IsDialogMessageW handles Esc.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // Posting quit makes GetMessageW return 0, which ends Run with wParam 0.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

int CViewerWindow::Run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // IsDialogMessageW moves focus with Tab between the text and the button and gives Enter and
    // Esc their dialog meanings.
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
