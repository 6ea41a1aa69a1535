// Shows one scene of the installer's skinned controls for a screenshot:
//   ui_gallery.exe SCENE READYFILE
// When the scene is drawn, READYFILE gets "x y width height", the screen
// rectangle to capture; the program ends when READYFILE.done appears (or
// after 20 seconds).
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/CommandParser.h"
#include "controls/FeatureItems.h"
#include "controls/MessageBox.h"
#include "controls/PicButton.h"
#include "controls/PicProgressCtrl.h"
#include "controls/PicStatic.h"
#include "controls/ScrollWindow.h"
#include "controls/ShadowEdge.h"
#include "controls/ShadowEdgeWindow.h"
#include "controls/ShadowGeometry.h"
#include "resources/Codes.h"
#include "resources/StringTable.h"
#include "skin/CommonFont.h"
#include "skin/DrawBkg.h"
#include "skin/GdiplusInitializer.h"
#include "skin/Image.h"
#include "skin/MemoryDc.h"
#include "skin/ThemeManager.h"
#include "testing/screenshots/FrameScenes.h"
#include "testing/screenshots/WizardScenes.h"

namespace {

// Resource ids of the PNG pictures the scenes load, each passed to LoadFromResource with the type
// "PNG".
constexpr unsigned kPngPageBackground = 1100;
constexpr unsigned kPngInstallButton = 207;
constexpr unsigned kPngProgressTrack = 314;
constexpr unsigned kPngProgressFill = 315;
constexpr unsigned kPngProgressShine = 306;
constexpr int kMargin = 24;  // room around a window for its shadow
// Upper bound of 20 seconds on the wait for the done file, after which a scene ends anyway. The
// scenes in SceneLoop use their own, longer limit.
constexpr DWORD kLifetimeMs = 20000;

// Path of the ready file, taken from the second argument. It is set in wWinMain before any scene
// runs, read by WriteReady and DoneAsked, and passed on to the wizard and frame scenes.
std::wstring g_ready;

bool DoneAsked() { return GetFileAttributesW((g_ready + L".done").c_str()) != INVALID_FILE_ATTRIBUTES; }

// Grows the rectangle by margin on each side. A 440×200 window at (60,60) with margin 24 is
// written as "36 36 488 248".
void WriteReady(RECT r, int margin) {
  std::ofstream out(g_ready.c_str());
  out << r.left - margin << " " << r.top - margin << " " << (r.right - r.left + 2 * margin) << " "
      << (r.bottom - r.top + 2 * margin) << "\n";
}

void WaitForDone() {
  const DWORD start = GetTickCount();
  while (!DoneAsked() && GetTickCount() - start < kLifetimeMs) Sleep(50);
}

// A plain white window behind everything: the shadow needs something to
// fall on, and the display has no desktop of its own.
HWND Backdrop() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"OrvGalleryBackdrop";
  RegisterClassW(&wc);
  // WS_EX_TOOLWINDOW keeps it off the taskbar. SW_SHOWNOACTIVATE shows it at 1024×768 from the
  // origin without taking activation, and the scene windows shown later lie above it.
  const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0,
                                      1024, 768, nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  return window;
}

// A page: the installer's page background, painted from a cached picture
// that its controls copy from.
class CPage : public IDrawBkg {
 public:
  // The window stays hidden until Show. The top-left width×height part of the background PNG is
  // drawn once into a screen-compatible cache, which both WM_PAINT and the controls' DrawBkg copy
  // from.
  CPage(int width, int height) : width_(width), height_(height) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &CPage::Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvGalleryPage";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 60, 60, width,
                              height, nullptr, nullptr, wc.hInstance, this);
    background_.LoadFromResource(kPngPageBackground, L"PNG");
    const HDC screen = GetDC(nullptr);
    cached_.Create(screen, width, height);
    ReleaseDC(nullptr, screen);
    background_.DrawPart(cached_.Get(), 0, 0, width, height, 0, 0, width, height);
  }
  ~CPage() override { DestroyWindow(window_); }
  HWND Hwnd() const { return window_; }
  HDC Cached() const { return cached_.Get(); }
  // Called by controls that name this page as their background owner. It hands the cache, the page
  // window and the control's screen rectangle to CopyCachedBackground.
  void DrawBkg(HDC dc, const RECT& screenRect) override {
    CopyCachedBackground(dc, cached_.Get(), window_, screenRect);
  }
  HWND Child(const wchar_t* className, DWORD style, int x, int y, int w, int h, int id,
             const wchar_t* text = L"") {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, window_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
  }
  void Show() {
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the this pointer passed to CreateWindowExW.
    // Any earlier message finds no pointer and goes straight to DefWindowProcW.
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
                                                   reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<CPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // When a shadow is attached, every message is shown to it first. Its result is dropped, and
    // the page still handles the message below.
    if (self && self->shadow_) {
      LRESULT ignored = 0;
      self->shadow_->OnOwnerMessage(window, message, wParam, lParam, &ignored);
    }
    // Painting copies the whole cache rather than only the invalid part. Returning 1 for
    // WM_ERASEBKGND skips the erase, so no blank fill comes before the copy.
    if (message == WM_PAINT && self) {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(window, &ps);
      BitBlt(dc, 0, 0, self->width_, self->height_, self->cached_.Get(), 0, 0, SRCCOPY);
      EndPaint(window, &ps);
      return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(window, message, wParam, lParam);
  }

 public:
  // Public so ShadowScene can attach a shadow and reset it before the page is destroyed.
  ShadowEdgePtr shadow_;

 private:
  HWND window_ = nullptr;
  int width_, height_;
  CImage background_;
  CCachedPicture cached_;
};

// Pumps messages for |ms|.
void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < ms) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

// Pumps in 50 ms slices so the done file is checked between them. It ends after kLifetimeMs even
// if the file never appears.
void PumpUntilDone() {
  const DWORD start = GetTickCount();
  while (!DoneAsked() && GetTickCount() - start < kLifetimeMs) Pump(50);
}

RECT WindowRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

// A message box shown modally; another thread reports it once drawn and
// closes it when asked.
int BoxScene(const std::function<int()>& show) {
  // The box runs its own modal loop on this thread, so finding and closing it happen on the
  // watcher. The watcher polls up to 200 times at 50 ms, about 10 seconds, for a standard dialog
  // class window titled with the message caption. If none is found, the thread just ends.
  std::thread watcher([] {
    const std::wstring caption = LoadResourceString(kStrMessageCaption);
    HWND box = nullptr;
    for (int i = 0; i < 200 && !(box = FindWindowW(L"#32770", caption.c_str())); ++i) Sleep(50);
    if (!box) return;
    // Waits a second for the box to draw, then writes its rectangle with the shadow margin. The
    // WM_CLOSE sent after the done file lets show() return, so join can finish.
    Sleep(1000);
    WriteReady(WindowRect(box), kMargin);
    WaitForDone();
    PostMessageW(box, WM_CLOSE, 0, 0);
  });
  show();
  watcher.join();
  return 0;
}

int ButtonsScene() {
  CPage page(440, 200);
  // Owns every control of the scene. Because it is declared after page, the controls are destroyed
  // before the page window.
  std::vector<std::unique_ptr<CPicButton>> buttons;
  const wchar_t* texts[] = {L"同意并安装", L"同意并安装", L"同意并安装", L"同意并安装"};
  // Four push buttons in a 2×2 grid, 200 px apart across and 56 px down, with ids 1002 to 1005.
  for (int i = 0; i < 4; ++i) {
    auto button = std::make_unique<CPicButton>();
    button->SetBkgOwner(&page);
    button->SubclassWindow(page.Child(L"BUTTON", BS_PUSHBUTTON, 20 + (i % 2) * 200,
                                      20 + (i / 2) * 56, 10, 10, 1002 + i, texts[i]));
    button->SetTextColor(0x00FFFFFF);
    button->SetFontSize(14);
    button->LoadImageStrip(kPngInstallButton, 4);
    buttons.push_back(std::move(button));
  }
  // Buttons 1 to 3 are each put into one state by hand. Hover comes from a direct WM_MOUSEHOVER.
  // Pressed comes from WM_LBUTTONDOWN, after which capture is released so later mouse input is not
  // held by that button. Disabled comes from Enable.
  SendMessageW(buttons[1]->Hwnd(), WM_MOUSEHOVER, 0, 0);        // hover
  SendMessageW(buttons[2]->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);  // pressed
  ReleaseCapture();
  buttons[3]->Enable(false);                                    // disabled
  // Three check boxes 140 px apart at y 140: checked, unchecked and indeterminate in turn.
  // BS_AUTO3STATE is what makes BST_INDETERMINATE a valid state.
  for (int i = 0; i < 3; ++i) {
    auto box = std::make_unique<CPicButton>();
    box->SetBkgOwner(&page);
    box->SetStyle(CPicButton::kCheckBox);
    box->SetTextColor(0x00333333);
    const wchar_t* label[] = {L"阅读并同意许可协议", L"开机自动启动", L"加入云安全计划"};
    box->SubclassWindow(page.Child(L"BUTTON", BS_AUTO3STATE, 20 + i * 140, 140, 130, 20, 1011 + i,
                                   label[i]));
    box->LoadCheckImage();
    SendMessageW(box->Hwnd(), BM_SETCHECK, i == 0 ? BST_CHECKED : i == 1 ? BST_UNCHECKED
                                                                          : BST_INDETERMINATE, 0);
    buttons.push_back(std::move(box));
  }
  auto link = std::make_unique<CPicButton>();
  link->SetBkgOwner(&page);
  link->SetStyle(CPicButton::kLink);
  link->SetUnderline(true);
  link->SubclassWindow(page.Child(L"BUTTON", BS_PUSHBUTTON, 20, 170, 120, 20, 1029,
                                  L"《许可协议》"));
  buttons.push_back(std::move(link));
  page.Show();
  Pump(800);
  WriteReady(WindowRect(page.Hwnd()), 0);
  PumpUntilDone();
  return 0;
}

int ProgressScene() {
  CPage page(440, 150);
  INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  std::vector<std::unique_ptr<CPicProgressCtrl>> bars;
  std::vector<std::unique_ptr<CPicStatic>> labels;
  // Three bars at 0, 20 and 75 of a 0–100 range, 40 px apart. The label to the left of each shows
  // the integer percent, so 75.0f becomes "75%".
  const float positions[] = {0.0f, 20.0f, 75.0f};
  for (int i = 0; i < 3; ++i) {
    auto bar = std::make_unique<CPicProgressCtrl>();
    bar->SetBkgOwner(&page);
    const HWND window = page.Child(PROGRESS_CLASSW, 0, 70, 30 + i * 40, 340, 11, 1013 + i);
    SendMessageW(window, PBM_SETRANGE32, 0, 100);
    bar->SubclassWindow(window);
    bar->Track().LoadFromResource(kPngProgressTrack, L"PNG");
    bar->Fill().LoadFromResource(kPngProgressFill, L"PNG");
    bar->Shine().LoadFromResource(kPngProgressShine, L"PNG");
    bar->SetPos(positions[i]);
    bars.push_back(std::move(bar));
    auto label = std::make_unique<CPicStatic>();
    label->SetBkgOwner(&page);
    label->SubclassWindow(page.Child(L"STATIC", SS_LEFT, 20, 26 + i * 40, 48, 20, 1100 + i));
    label->SetTextStyle(false);
    label->SetTextColor(0x00666666);
    label->SetText(std::to_wstring(static_cast<int>(positions[i])) + L"%");
    labels.push_back(std::move(label));
  }
  page.Show();
  // Let the shine run in from the left.
  Pump(1200);
  WriteReady(WindowRect(page.Hwnd()), 0);
  PumpUntilDone();
  return 0;
}

int ShadowScene() {
  CPage page(300, 180);
  auto title = std::make_unique<CPicStatic>();
  title->SetBkgOwner(&page);
  title->SubclassWindow(page.Child(L"STATIC", SS_LEFT, 16, 10, 260, 20, 1033));
  title->SetTextStyle(false);
  title->SetTextColor(0x00666666);
  title->SetText(L"Orv企业安全云-安装");
  CImage picture;
  picture.LoadFromResource(kPngWindowShadow, L"PNG");
  // The shadow is attached through shadow_, so the page's procedure forwards its messages to it.
  // It is reset before the page is destroyed.
  page.shadow_ = CreateShadowEdge();
  page.shadow_->Create(page.Hwnd(), nullptr, picture.GetBitmap(), false);
  page.Show();
  Pump(800);
  // The rectangle grows by kMargin so it takes in the shadow around the page.
  WriteReady(WindowRect(page.Hwnd()), kMargin);
  PumpUntilDone();
  page.shadow_.reset();
  return 0;
}

// The shadow as Windows composes it: the layered window's picture blended
// onto the white backdrop around the window's place. Xvfb has no compositing
// manager, so the live layered window cannot show its soft edge there.
int ComposedShadowScene() {
  // The page is enlarged beyond 300×180 by the shadow margins, and everything is painted into its
  // one cache. The cache is filled white first, then the shadow is alpha-blended over it, then the
  // background is drawn into the inner rectangle.
  const RECT margins = shadow::kDefaultMargins;
  const int width = 300, height = 180;
  const SIZE whole = {width + margins.left + margins.right, height + margins.top + margins.bottom};
  CPage page(whole.cx, whole.cy);
  const HDC target = page.Cached();
  const RECT all = {0, 0, whole.cx, whole.cy};
  FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  BITMAPINFO info = {};
  // The negative height gives a top-down 32-bit DIB, the format from which AC_SRC_ALPHA blending
  // reads per-pixel alpha.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), whole.cx, -whole.cy, 1, 32, BI_RGB};
  void* bits = nullptr;
  const HDC dc = CreateCompatibleDC(target);
  const HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(dc, dib);
  CImage picture;
  picture.LoadFromResource(kPngWindowShadow, L"PNG");
  CShadowEdgeWindow::PaintShadow(dc, whole, picture.GetBitmap(), margins);
  // SourceConstantAlpha 255 with AC_SRC_ALPHA blends by each pixel's own alpha alone, so the
  // shadow's soft edge shows over the white.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiAlphaBlend(target, 0, 0, whole.cx, whole.cy, dc, 0, 0, whole.cx, whole.cy, blend);
  // The old bitmap is put back before the DIB is deleted, since GDI objects must not be deleted
  // while selected.
  SelectObject(dc, previous);
  DeleteObject(dib);
  DeleteDC(dc);
  CImage background;
  background.LoadFromResource(kPngPageBackground, L"PNG");
  background.DrawPart(target, margins.left, margins.top, width, height, 0, 0, width, height);
  page.Show();
  Pump(500);
  // kMargin - 5, that is 19 px, is added on every side of the already enlarged page.
  WriteReady(WindowRect(page.Hwnd()), kMargin - 5);
  PumpUntilDone();
  return 0;
}

// Feature list for the scenes. Rows cycle through six names, and every third row from row 1 starts
// unchecked: rows 1 and 4 of six.
class CGalleryFeatures : public IFeatureItems {
 public:
  explicit CGalleryFeatures(int count) : count_(count) {
    for (int i = 0; i < count; ++i) checked_.push_back(i % 3 != 1);
  }
  int Count() const override { return count_; }
  int ImageId(int row) const override { return 9000 + row; }
  // An unchecked row's text gets the not-installed suffix and a lighter grey.
  CStringItem Text(int row, bool on) const override {
    static const wchar_t* names[] = {L"木马防火墙", L"系统修复", L"漏洞修复",
                                     L"软件管家",   L"网络防护", L"安全浏览器"};
    return CStringItem{std::wstring(names[row % 6]) + (on ? L"" : L"（不安装）"), kFontNormal,
                       on ? 0x00333333u : 0x00999999u};
  }
  // Sizes grow with the row: row 0 gives 3072 and row 5 gives 8192.
  UINT Size(int row) const override { return 1024u * static_cast<UINT>(row + 3); }
  int SecondCount() const override { return 0; }
  // Check box ids are offsets from kFeatureCheckBoxFirstId, and at() throws for an id outside the
  // rows.
  bool IsChecked(int id) const override { return checked_.at(id - kFeatureCheckBoxFirstId); }
  void SetChecked(int id, bool on) override { checked_.at(id - kFeatureCheckBoxFirstId) = on; }

 private:
  int count_;
  std::vector<bool> checked_;
};

// The list takes 415×120 inside the 455×160 page. Rebuild reads its rows from features, which
// lives until the scene returns.
int FeatureListScene(int rows) {
  CPage page(455, 160);
  CGalleryFeatures features(rows);
  CScrollWindow list;
  list.SetBkgOwner(&page);
  list.Create(page.Hwnd(), RECT{20, 20, 435, 140}, 1090);
  list.Rebuild(&features);
  page.Show();
  Pump(800);
  WriteReady(WindowRect(page.Hwnd()), 0);
  PumpUntilDone();
  return 0;
}

// Names are tried here first, then by RunWizardScene and RunFrameScene, where a negative result
// means an unknown name. A name that none of them knows gives 2.
int RunScene(const std::wstring& scene) {
  if (scene == L"message") return BoxScene([] { return ShowMessage(kStrEngineLoadFailed); });
  if (scene == L"confirm") {
    return BoxScene([] {
      return ShowConfirm(LoadResourceString(kStrForeignDownloadUrl),
                         LoadResourceString(kStrVisitPortal), L"");
    });
  }
  if (scene == L"alternative") {
    return BoxScene([] {
      return ShowMessageText(LoadResourceString(kStrQuitWhileDownloading),
                             kBoxAlternativeIcon | 0x01);
    });
  }
  if (scene == L"buttons") return ButtonsScene();
  if (scene == L"progress") return ProgressScene();
  if (scene == L"shadow") return ShadowScene();
  if (scene == L"shadow-composed") return ComposedShadowScene();
  if (scene == L"features3") return FeatureListScene(3);
  if (scene == L"features6") return FeatureListScene(6);
  const int wizard = RunWizardScene(scene, g_ready);
  if (wizard >= 0) return wizard;
  const int frame = RunFrameScene(scene, g_ready);
  return frame >= 0 ? frame : 2;
}

}  // namespace

// Fewer than two arguments ends the program with 2 before anything is shown. Fonts and GDI+ are
// set up before any scene draws, and the GDI+ guard lives until RunScene returns. The white
// backdrop is shown first, so every scene window lies above it.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 3) return 2;
  g_ready = argv[2];
  CThemeManager::Instance().InitFont();
  CCommonFont::BaseFont();
  const CGdiplusInitializer graphics;
  Backdrop();
  return RunScene(argv[1]);
}
