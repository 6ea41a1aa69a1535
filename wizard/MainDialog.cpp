/*
 * Runs the installer's skinned main dialog: it creates the dialog from a template, hosts the
 * start, install and finish pages in the area below a 32-pixel caption, and runs the message loop.
 * DialogProc passes each message first to the shadow edge and then to OnMessage. OnInitDialog sets
 * up the icons, background, caption buttons, pages, app-bar registration, first page,
 * configuration worker, tray state, shadow and raising, in that order. Other threads report
 * through Notify, which posts the report to the UI thread; configuration outcomes set the shared
 * prep state and tell the current page. Closing asks the current page's CanExit, then destroys the
 * window and posts the quit message.
 */
#include "wizard/MainDialog.h"

#include <process.h>

#include <cwchar>

#include "common/DeviceContext.h"
#include "common/RunLog.h"
#include "config/CommandParser.h"
#include "config/Product.h"
#include "controls/ResizeWindow.h"
#include "engine/OfflinePackHelper.h"
#include "resources/Codes.h"
#include "resources/ControlIds.h"
#include "resources/StringTable.h"
#include "telemetry/Statistics.h"
#include "wizard/ConfigurationShare.h"
#include "wizard/FinishPage.h"
#include "wizard/InstallFrame.h"
#include "wizard/InstallPage.h"
#include "wizard/NewMainDialog.h"
#include "wizard/StandInFrame.h"
#include "wizard/StartPage.h"

namespace {

constexpr int kCaptionHeight = 32;
constexpr int kPageInset = 2;
constexpr int kCloseFromRight = 28;
constexpr int kMinimiseFromRight = 56;
constexpr int kCaptionButtonTop = 4;
constexpr int kCaptionButtonFrames = 4;
constexpr UINT kTrayRemovalDelayMs = 2000;
constexpr UINT kBringToFrontDelayMs = 500;
constexpr UINT kTrayIconId = 206;
constexpr UINT kTrayIconResource = 205;
constexpr UINT kAppIconResource = 128;
constexpr UINT kTrayBalloonTimeout = 12000;
constexpr WPARAM kFullScreenNotification = 2;  // ABN_FULLSCREENAPP
constexpr UINT kMsgRemoveTrayIcon = 2525;
constexpr UINT kPngCaptionClose = 319;
constexpr UINT kPngCaptionMinimise = 220;
constexpr UINT kPngStartBackground = 202;
constexpr UINT kPngPageBackground = 1100;
constexpr size_t kBalloonTextChars = 256;
constexpr size_t kTipChars = 128;
constexpr size_t kBalloonTitleChars = 64;

// wcsncpy writes no terminator when the text fills the limit, so one is always set: a
// 300-character text copied into szInfo keeps 255 characters.
void CopyLimited(wchar_t* target, size_t capacity, const std::wstring& text) {
  wcsncpy(target, text.c_str(), capacity - 1);
  target[capacity - 1] = L'\0';
}

// Class names longer than the 16-character buffer are cut, so only the exact class "EDIT", in any
// case, matches.
bool IsEditWindow(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return _wcsicmp(name, L"EDIT") == 0;
}

// Making the window topmost and then not again raises it above other windows without leaving it
// pinned on top.
void TopmostThenNot(HWND window) {
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE;
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

// The thread owns a heap copy of the shared_ptr, so the share stays alive while Run works even
// after the dialog drops its own reference; the unique_ptr frees that copy when Run returns.
unsigned __stdcall ConfigurationWorker(void* share) {
  std::unique_ptr<std::shared_ptr<ConfigurationShare>> held(
      static_cast<std::shared_ptr<ConfigurationShare>*>(share));
  (*held)->Run();
  return 0;
}

}  // namespace

CMainDlg::CMainDlg() : CMainDlg(InstallPageServices::Default()) {}

CMainDlg::CMainDlg(InstallPageServices installServices)
    : startPage_(std::make_unique<CStartPage>()),
      installPage_(std::make_unique<CInstallPage>(std::move(installServices))),
      finishPage_(std::make_unique<CFinishPage>()) {}

// The background and tray icon are released and the worker is stopped before the window is
// destroyed; the pages are freed only after their windows are gone, in the reverse order of
// creation.
CMainDlg::~CMainDlg() {
  background_.Reset();
  DeleteTrayIcon();
  if (configuration_) configuration_->Stop();
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  finishPage_.reset();
  installPage_.reset();
  startPage_.reset();
}

bool CMainDlg::CreateWindowFromTemplate() {
  // window_ is set inside DialogProc on WM_INITDIALOG, so it is non-null afterwards only if the
  // dialog got as far as initialising.
  CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN_WINDOW), nullptr,
                     &CMainDlg::DialogProc, reinterpret_cast<LPARAM>(this));
  if (!window_) runlog::Write(L"wizard", L"the main window could not be made, error " +
                                             std::to_wstring(GetLastError()));
  return window_ != nullptr;
}

INT_PTR CALLBACK CMainDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object pointer is stored on WM_INITDIALOG. Messages that arrive earlier find no pointer
  // and return FALSE below.
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<CMainDlg*>(lParam)->window_ = window;
  }
  auto* self = reinterpret_cast<CMainDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!self) return FALSE;
  // The shadow edge sees every message first, to follow the owner; its result is ignored.
  if (self->shadow_) {
    LRESULT ignored = 0;
    self->shadow_->OnOwnerMessage(window, message, wParam, lParam, &ignored);
  }
  LRESULT result = 0;
  if (!self->OnMessage(message, wParam, lParam, &result)) return FALSE;
  // For WM_INITDIALOG the returned value itself decides default focus; other results go through
  // DWLP_MSGRESULT.
  if (message == WM_INITDIALOG) return static_cast<INT_PTR>(result);
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

bool CMainDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      *result = TRUE;
      return true;
    case WM_PAINT:
      Paint();
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return true;
    case WM_LBUTTONDOWN:
      // A click on the client area is turned into a caption click, so the caption-less window can
      // be dragged from anywhere.
      PostMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      return true;
    case WM_SIZE:
      // The pages follow the page rectangle unless the window was minimised; false lets default
      // processing continue as well.
      if (wParam != SIZE_MINIMIZED) {
        RECT rect;
        if (GetPageRect(&rect)) {
          for (IPage* page : pages_) {
            if (page->GetHwnd()) {
              MoveWindow(page->GetHwnd(), rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, TRUE);
            }
          }
        }
      }
      return false;
    case WM_CLOSE:
      // True, meaning ignored, only while the setup runs on the install page; otherwise the
      // default dialog handling turns WM_CLOSE into IDCANCEL, and so into Close(2).
      return OnClose();
    case WM_TIMER:
      OnTimer(wParam);
      return true;
    case WM_DESTROY:
      // Cleared so Close, ExitNow and the destructor do not use the destroyed handle.
      window_ = nullptr;
      return false;
    case kMsgTrayCallback:
      OnTrayCallback(lParam);
      return true;
    case kMsgAppBarCallback:
      // An lParam of 1 means a full-screen application opened; ShowBalloon stays silent while the
      // flag is set.
      if (wParam == kFullScreenNotification) fullScreen_ = lParam == 1;
      return true;
    case kMsgTaskNotify:
      OnTaskNotify(static_cast<int>(wParam), static_cast<int>(lParam));
      return true;
    case kMsgRemoveTrayIcon:
      // The icon goes only if the window is visible again by the time this runs; a hidden window
      // keeps its tray icon.
      if (IsWindowVisible(window_)) DeleteTrayIcon();
      return true;
    case kMsgFrameButton:
      if (wParam == IDC_MAIN_MINIMISE || wParam == IDC_MAIN_CLOSE) OnCommand(static_cast<int>(wParam));
      return true;
    case kMsgAnotherInstanceStarted:
      Activate();
      return true;
    case kMsgStandInFrameShow:
      ShowWindow(window_, wParam ? SW_SHOW : SW_HIDE);
      return true;
    default:
      return false;
  }
}

void CMainDlg::OnInitDialog() {
  // The added minimise box and system menu let the taskbar minimise and restore the dialog.
  SetWindowLongPtrW(window_, GWL_STYLE,
                    GetWindowLongPtrW(window_, GWL_STYLE) | WS_MINIMIZEBOX | WS_SYSMENU);
  SetWindowTextW(window_, LoadResourceString(kStrInstallerTitle).c_str());
  CentreOnWorkArea(window_);
  const HINSTANCE module = GetModuleHandleW(nullptr);
  const struct { WPARAM kind; int metricX; int metricY; } icons[] = {
      {ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
  for (const auto& icon : icons) {
    const HANDLE handle = LoadImageW(module, MAKEINTRESOURCEW(kAppIconResource), IMAGE_ICON,
                                     GetSystemMetrics(icon.metricX),
                                     GetSystemMetrics(icon.metricY), LR_SHARED);
    SendMessageW(window_, WM_SETICON, icon.kind, reinterpret_cast<LPARAM>(handle));
  }
  LoadBackground();
  // Centred again because LoadBackground may have resized the window to kWidth × kHeight.
  CentreOnWorkArea(window_);
  SetUpCaptionButtons();
  // This order is the order FindPage searches and WM_SIZE resizes.
  for (IPage* page : {static_cast<IPage*>(startPage_.get()), static_cast<IPage*>(installPage_.get()),
                      static_cast<IPage*>(finishPage_.get())}) {
    page->SetOwner(this);
    pages_.push_back(page);
  }
  APPBARDATA appBar = {sizeof(appBar)};
  appBar.hWnd = window_;
  appBar.uCallbackMessage = kMsgAppBarCallback;
  // Registering as an app bar is what makes the shell send full-screen notices to
  // kMsgAppBarCallback.
  SHAppBarMessage(ABM_NEW, &appBar);
  StandInFrame().SetHost(window_);
  NewMainDialog().SetMainWindow(window_);
  ShowPage(kStartPageId);
  StartConfigurationStage();
  // initialised_ is still false here, so the window is hidden without a tray icon;
  // RunMainDialogLoop calls ShowMain again with the real show command.
  ShowMain(0);
  AddShadow();
  BringToFront();
  // A second raise 500 ms later, as a one-shot timer.
  SetTimer(window_, kBringToFrontTimer, kBringToFrontDelayMs, nullptr);
  initialised_ = true;
}

void CMainDlg::LoadBackground() {
  startBackground_.LoadFromResource(kPngStartBackground, L"PNG");
  pageBackground_.LoadFromResource(kPngPageBackground, L"PNG");
  // If either picture is missing, no resize happens and background_ is never created, so Paint,
  // PaintBkgUnder and PaintBackgroundFor draw nothing.
  if (!startBackground_.IsLoaded() || !pageBackground_.IsLoaded()) {
    runlog::Write(L"wizard", L"the background pictures did not load");
    return;
  }
  ResizeWindow(window_, kWidth, kHeight);
  const CWindowDc like(window_);
  background_.Create(like.Get(), kWidth, kHeight);
}

void CMainDlg::SetUpCaptionButtons() {
  RECT client = {};
  GetClientRect(window_, &client);
  const struct { CPicButton* button; int id; UINT png; int fromRight; } buttons[] = {
      {&close_, IDC_MAIN_CLOSE, kPngCaptionClose, kCloseFromRight},
      {&minimise_, IDC_MAIN_MINIMISE, kPngCaptionMinimise, kMinimiseFromRight}};
  for (const auto& b : buttons) {
    // A button whose control is missing from the template is skipped.
    if (!b.button->SubclassWindow(GetDlgItem(window_, b.id))) continue;
    b.button->SetBkgOwner(this);
    b.button->LoadImageStrip(b.png, kCaptionButtonFrames);
    // Positions are measured from the client's right edge: close 28 pixels and minimise 56 pixels
    // in, 4 pixels down.
    SetWindowPos(b.button->Hwnd(), nullptr, client.right - b.fromRight, kCaptionButtonTop, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CMainDlg::AddShadow() {
  shadow_ = CreateShadowEdge();
  if (!shadow_) return;
  // If the picture or the edge cannot be made, the shadow is dropped and DialogProc no longer
  // forwards messages to it.
  if (!shadowPicture_.LoadFromResource(kPngWindowShadow, L"PNG") ||
      !shadow_->Create(window_, nullptr, shadowPicture_.GetBitmap(), false)) {
    shadow_.reset();
  }
}

void CMainDlg::StartConfigurationStage() {
  configuration_ = std::make_shared<ConfigurationShare>(window_);
  auto* share = new std::shared_ptr<ConfigurationShare>(configuration_);
  const uintptr_t thread = _beginthreadex(nullptr, 0, ConfigurationWorker, share, 0, nullptr);
  // If the thread fails, its copy is freed here and preparation is marked over, so pages waiting
  // on it go on.
  if (thread == 0) {
    delete share;
    runlog::Write(L"configuration", L"the worker did not start; going on without it");
    SetPrepState(kPrepOver);
    return;
  }
  // Only the handle is closed; the thread keeps running on its own.
  CloseHandle(reinterpret_cast<HANDLE>(thread));  // never joined
}

int CMainDlg::PrepState() const {
  // Before the share exists, the state reads as kPrepInitial.
  return configuration_ ? configuration_->prep.load() : static_cast<int>(kPrepInitial);
}

void CMainDlg::SetPrepState(int state) {
  if (configuration_) configuration_->prep.exchange(state);
}

void CMainDlg::OnCommand(int id) {
  switch (id) {
    case IDOK:
      // Enter's IDOK ends with code 1 and IDCANCEL with code 2.
      Close(1);
      break;
    case IDCANCEL:
      Close(2);
      break;
    case IDC_MAIN_MINIMISE:
      if (currentPage_ == kStartPageId) Statistics().Report(kReportMinimiseOnStartPage);
      ShowWindow(window_, SW_MINIMIZE);
      break;
    case IDC_MAIN_CLOSE:
      if (currentPage_ == kStartPageId) Statistics().SendInstStat(kStatCloseOnStartPage);
      Close(1);
      break;
    default:
      break;
  }
}

bool CMainDlg::OnClose() {
  // While the client's setup runs, Alt+F4 is ignored.
  return currentPage_ == kInstallPageId && installPage_->SetupStarted();
}

void CMainDlg::OnTimer(UINT_PTR id) {
  // Both timers are one-shot and are killed on their first tick. Tray removal is posted, so it
  // runs after the messages already queued.
  if (id == kTrayRemovalTimer) {
    KillTimer(window_, id);
    PostMessageW(window_, kMsgRemoveTrayIcon, 0, 0);
  } else if (id == kBringToFrontTimer) {
    KillTimer(window_, id);
    BringToFront();
  }
}

void CMainDlg::Notify(int code, int param) {
  // Posting lets callers on other threads reach the UI thread; the code goes in wParam and the tag
  // in lParam.
  PostMessageW(window_, kMsgTaskNotify, static_cast<WPARAM>(code), static_cast<LPARAM>(param));
}

void CMainDlg::OnTaskNotify(int code, int param) {
  // Only reports tagged with the configuration cabinet count, and only once the share exists.
  if (param != kTagConfigurationCabinet || !configuration_) return;
  if (code == kNotifyComplete) OnConfigurationDownloaded();
  if (code == kNotifyDownloadFailed || code == kNotifyDownloadTimedOut) OnConfigurationFailed();
}

void CMainDlg::OnConfigurationDownloaded() {
  const bool read = configuration_->stage.CompleteDownload();
  runlog::Write(L"configuration", read ? L"descriptor read" : L"no verified descriptor");
  configuration_->BuildFeatureRows();
  SetPrepState(kPrepOver);
  // Success tells the start or install page, while failure below tells only the install page.
  if (currentPage_ == kInstallPageId || currentPage_ == kStartPageId) {
    GetCurrentPage()->Notify(kNotifyPreparationOver, 0);
  }
}

void CMainDlg::OnConfigurationFailed() {
  runlog::Write(L"configuration", L"the configuration cabinet did not arrive");
  configuration_->stage.OnDownloadFailed();
  SetPrepState(kPrepOver);
  if (currentPage_ == kInstallPageId) GetCurrentPage()->Notify(kNotifyPreparationOver, 0);
}

void CMainDlg::DrawBkg(HDC dc, const RECT& screenRect) {
  CopyCachedBackground(dc, background_.Get(), window_, screenRect);
}

void CMainDlg::PaintBkgUnder(HDC dc, HWND child) {
  if (!background_.Get() || !window_) return;
  RECT place = {};
  GetWindowRect(child, &place);
  // The child's rectangle in dialog coordinates moves the viewport back: a child at (10,40) draws
  // the cache from origin (-10,-40), so it gets the part of the background beneath it.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, -place.left, -place.top, nullptr);
  BitBlt(dc, 0, 0, kWidth, kHeight, background_.Get(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
}

void CMainDlg::Paint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window_, &ps);
  // The whole cache is copied each time; WM_ERASEBKGND returns 1 so nothing erases it first.
  if (background_.Get()) BitBlt(dc, 0, 0, kWidth, kHeight, background_.Get(), 0, 0, SRCCOPY);
  EndPaint(window_, &ps);
}

int CMainDlg::Close(int exitCode) {
  IPage* page = GetCurrentPage();
  // Without a page the close goes ahead with 1; a page's CanExit of 0 cancels it, and any other
  // value is returned.
  const int consent = page ? page->CanExit() : 1;
  if (!consent) return 0;
  runlog::Write(L"wizard", L"closed from page " + std::to_wstring(currentPage_));
  ScheduleTrayRemoval();
  if (window_) DestroyWindow(window_);
  PostQuitMessage(exitCode);
  return consent;
}

// Unlike Close, no page is asked, and the quit code is always 1.
void CMainDlg::ExitNow() {
  runlog::Write(L"wizard", L"ends from page " + std::to_wstring(currentPage_));
  ScheduleTrayRemoval();
  if (window_) DestroyWindow(window_);
  PostQuitMessage(1);
}

bool CMainDlg::GetPageRect(RECT* rect) {
  *rect = {};
  if (!window_) return false;
  GetClientRect(window_, rect);
  rect->left += kPageInset;
  rect->top += kCaptionHeight;
  rect->right -= kPageInset;
  return true;
}

IPage* CMainDlg::FindPage(int id) {
  for (IPage* page : pages_) {
    if (page->GetId() == id) return page;
  }
  return nullptr;
}

IPage* CMainDlg::ShowPage(int id) {
  IPage* page = FindPage(id);
  if (!page) return nullptr;
  currentPage_ = id;
  runlog::Write(L"wizard", L"page " + std::to_wstring(id));
  // A page's window is made the first time that page is shown.
  if (!page->GetHwnd()) {
    RECT rect;
    GetPageRect(&rect);
    page->Create(window_, rect);
  }
  for (IPage* each : pages_) {
    if (each->GetHwnd()) ShowWindow(each->GetHwnd(), each->GetId() == id ? SW_SHOW : SW_HIDE);
  }
  // OnBeforeShow runs before the background is repainted for the page, and OnShow runs after it.
  if (page->GetHwnd()) page->OnBeforeShow();
  PaintBackgroundFor(id);
  if (page->GetHwnd()) page->OnShow();
  return page;
}

void CMainDlg::PaintBackgroundFor(int pageId) {
  if (!background_.Get()) return;
  // The start picture is used only for the start page of a product not yet installed.
  const bool start = pageId == kStartPageId && !CProduct::Instance().installed;
  (start ? startBackground_ : pageBackground_).DrawStretched(background_.Get(), kWidth, kHeight);
  // The children copy their background from it: they are drawn again too.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CMainDlg::EnableCloseButton(bool enable) { EnableWindow(GetDlgItem(window_, IDC_MAIN_CLOSE), enable); }

// Any non-zero value shows the window, unless silent, and schedules tray removal. Zero hides it;
// when not silent, a tray icon is added only once initialisation is over.
void CMainDlg::ShowMain(int show) {
  const bool silent = CCommandParser::IsSilent();
  if (show) {
    if (!silent) ShowWindow(window_, SW_SHOW);
    ScheduleTrayRemoval();
    return;
  }
  ShowWindow(window_, SW_HIDE);
  if (silent) {
    ScheduleTrayRemoval();
    return;
  }
  if (initialised_) AddTrayIcon();
}

void CMainDlg::AddTrayIcon() {
  // A cbSize of 0 marks that there is no tray icon: the structure is filled on the first add and
  // reset by DeleteTrayIcon.
  if (tray_.cbSize == 0) {
    tray_.cbSize = sizeof(tray_);
    tray_.hWnd = window_;
    tray_.uID = kTrayIconId;
    tray_.uCallbackMessage = kMsgTrayCallback;
    tray_.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTrayIconResource));
    CopyLimited(tray_.szTip, kTipChars, LoadResourceString(kStrInstallerTitle));
  }
  tray_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  tray_.uTimeout = kTrayBalloonTimeout;
  // Modifying an icon that does not exist yet fails, so it is added instead.
  if (!Shell_NotifyIconW(NIM_MODIFY, &tray_)) Shell_NotifyIconW(NIM_ADD, &tray_);
}

void CMainDlg::ShowBalloon(bool show, const std::wstring& text, UINT timeoutMs) {
  // A balloon appears only while the window is hidden, no full-screen application runs, the text
  // is not empty and the tray icon exists.
  if (IsWindowVisible(window_) || fullScreen_ || !show || text.empty() || tray_.cbSize == 0) return;
  tray_.uFlags = NIF_INFO;
  tray_.dwInfoFlags = NIIF_INFO;
  tray_.uTimeout = timeoutMs;
  CopyLimited(tray_.szInfo, kBalloonTextChars, text);
  // The tooltip is replaced by the balloon text as well, and keeps it afterwards.
  CopyLimited(tray_.szTip, kTipChars, text);
  CopyLimited(tray_.szInfoTitle, kBalloonTitleChars, LoadResourceString(kStrBalloonTitle));
  Shell_NotifyIconW(NIM_MODIFY, &tray_);
}

void CMainDlg::ScheduleTrayRemoval() {
  if (window_) SetTimer(window_, kTrayRemovalTimer, kTrayRemovalDelayMs, nullptr);
}

void CMainDlg::DeleteTrayIcon() {
  if (tray_.cbSize == 0) return;
  Shell_NotifyIconW(NIM_DELETE, &tray_);
  tray_.cbSize = 0;
}

void CMainDlg::OnTrayCallback(LPARAM event) {
  if (event != WM_LBUTTONUP && event != NIN_BALLOONUSERCLICK) return;
  if (const HWND frame = FindWindowW(CNewMainDlg::kClassName, nullptr)) ShowWindow(frame, SW_SHOW);
  ScheduleTrayRemoval();
  // SW_RESTORE is non-zero, so ShowMain takes its show branch.
  if (IsWindowVisible(window_) && IsIconic(window_)) ShowMain(SW_RESTORE);
  CentreOnWorkArea(window_);
  BringWindowToTop(window_);
}

void CMainDlg::Activate() {
  const HWND frame = InstallFrame().GetWindow();
  // The install frame is preferred when it exists and is visible.
  const HWND target = frame && IsWindowVisible(frame) ? frame : window_;
  if (IsIconic(target)) ShowWindow(target, SW_RESTORE);
  if (!IsWindowVisible(target)) ShowWindow(target, SW_SHOW);
  SetForegroundWindow(target);
  TopmostThenNot(target);
}

void CMainDlg::BringToFront() {
  if (CCommandParser::IsSilent() || !window_) return;
  BringWindowToTop(window_);
  SetForegroundWindow(window_);
  const DWORD own = GetCurrentThreadId();
  const DWORD foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  // Attaching to the foreground thread's input lets SetForegroundWindow succeed; the input is
  // detached only if the attach worked.
  const bool attached = foreground && foreground != own && AttachThreadInput(own, foreground, TRUE);
  ShowWindow(window_, SW_SHOWNORMAL);
  TopmostThenNot(window_);
  SetForegroundWindow(window_);
  if (attached) AttachThreadInput(own, foreground, FALSE);
}

bool CMainDlg::IsSwallowedKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  // Enter and Escape never reach IsDialogMessageW, so they cannot become IDOK or IDCANCEL and
  // close the dialog; Space is swallowed except in edit controls.
  if (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) return true;
  return message.wParam == VK_SPACE && !IsEditWindow(message.hwnd);
}

bool CMainDlg::PreTranslateMessage(MSG* message) {
  if (IsSwallowedKey(*message)) return true;
  return window_ && IsDialogMessageW(window_, message);
}

void RunMainDialogLoop(HINSTANCE, int showCommand) {
  CMainDlg dialog;
  if (!dialog.CreateWindowFromTemplate()) return;
  // A silent run passes 0, so the window stays hidden and tray removal is scheduled.
  dialog.ShowMain(CCommandParser::IsSilent() ? 0 : showCommand);
  MSG msg;
  // GetMessageW returns -1 on error, which ends the loop just as WM_QUIT's 0 does.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (dialog.PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
