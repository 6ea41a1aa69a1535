#include "wizard/NewMainDialog.h"

#include "common/RunLog.h"
#include "config/CommandParser.h"
#include "controls/ResizeWindow.h"
#include "controls/WindowIcons.h"
#include "engine/SetupLaunch.h"
#include "resources/Codes.h"
#include "resources/StringTable.h"
#include "skin/SkinFolders.h"
#include "wizard/MsgBoxDlg.h"
#include "wizard/SiteEventSink.h"
#include "wizard/StandInFrame.h"

namespace {

// Controls of MainFrame.xml.
enum FrameControl : LONG {
  kRootPanel = 1001,
  kProgressArea = 1005,
  kProgressBar = 1006,
  kCaption = 1007,
  kTitle = 1008,
  kCloseButton = 1009,
  kMinimiseButton = 1010,
  kSparePanel = 1011,
  kSlidePicture = 1014,
  kSlidePanel = 1015,
  kFinishedPanel = 1016,
  kFinishedPicture = 1020,
};

constexpr wchar_t kLayout[] = L"NewInstallAir\\MainFrame.xml";
constexpr DWORD kFrameStyle = 0x860A0000;    // popup, clip siblings and children, system menu, minimise box
constexpr DWORD kFrameExStyle = 0x00040100;  // app window, window edge
constexpr DWORD kLayeredExStyle = 0x0008C000;
constexpr int kWidth = 600;
constexpr int kHeight = 380;
constexpr UINT kFadePeriodMs = 40;
constexpr UINT kSlidePeriodMs = 2000;
constexpr int kFadeStep = 16;
constexpr int kOpaque = 255;
constexpr int kSlides = 3;
constexpr LONG kSlideStepMs = 40;

ATOM RegisterFrameClass() {
  // The class is registered once per process. A failed registration leaves the atom at 0 for every
  // later call, so MakeWindow keeps failing.
  static const ATOM atom = [] {
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = CNewMainDlg::kClassName;
    return RegisterClassExW(&wc);
  }();
  return atom;
}

}  // namespace

CNewMainDlg::~CNewMainDlg() {
  if (sink_) {
    if (view_.document) view_.document->Advise(nullptr);
    sink_->Disconnect();
    sink_->Release();
  }
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

IInstallFrame* CNewMainDlg::StandIn() const {
  return attempted_ && !view_.document ? &StandInFrame() : nullptr;
}

void CNewMainDlg::Create() {
  if (IInstallFrame* standIn = StandIn()) return standIn->Create();
  if (window_) return;
  attempted_ = true;
  if (!MakeWindow() || !BuildLayout()) {
    runlog::Write(L"frame", L"the UI library did not build the frame; the main window stands in");
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    StandInFrame().Create();
    return;
  }
  SetWindowTextW(window_, LoadResourceString(kStrInstallerTitle).c_str());
  SetWindowLongPtrW(window_, GWL_EXSTYLE, GetWindowLongPtrW(window_, GWL_EXSTYLE) | kLayeredExStyle);
  // The window starts at alpha_ (128) and the fade timer raises it.
  SetLayeredWindowAttributes(window_, 0, static_cast<BYTE>(alpha_), LWA_ALPHA);
  SetTimer(window_, kFadeTimer, kFadePeriodMs, nullptr);
  CentreOnWorkArea(window_);
  runlog::Write(L"frame", L"made");
  // The zero-delay timer defers the first slide and the showing to the message loop. In silent
  // mode the frame is never shown here.
  if (!CCommandParser::IsSilent()) SetTimer(window_, kShowTimer, 0, nullptr);
}

bool CNewMainDlg::MakeWindow() {
  if (!RegisterFrameClass()) return false;
  window_ = CreateWindowExW(kFrameExStyle, kClassName, L"", kFrameStyle, 0, 0, kWidth, kHeight,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) return false;
  // The object is stored before the procedure is swapped, so WindowProc finds it on the first
  // message it gets. Messages sent during CreateWindowExW went to DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CNewMainDlg::WindowProc));
  return true;
}

bool CNewMainDlg::BuildLayout() {
  if (!CreateView(ThemesPath(kLayout), window_, &view_)) return false;
  controls_.Bind(view_.document.Get(),
                 {kRootPanel, kSlidePanel, kSlidePicture, kProgressArea, kProgressBar, kCaption,
                  kTitle, kFinishedPanel, kSparePanel, kCloseButton, kMinimiseButton});
  controls_.SetVisible(kSparePanel, false);
  controls_.Animate(kSlidePicture, ui::kAnimateSlide, kSlideStepMs);
  controls_.SetText(kTitle, LoadResourceString(kStrProductName));
  sink_ = new CSiteEventSink([this](UINT message, WPARAM id) { OnEvent(message, id); });
  view_.document->Advise(sink_);
  SetForegroundWindow(window_);
  SetAppIcons(window_);
  return true;
}

LRESULT CALLBACK CNewMainDlg::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CNewMainDlg*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_TIMER) {
    self->OnTimer(wParam);
    return 0;
  }
  // Clearing window_ when the window goes away keeps the destructor and later calls from using a
  // dead handle.
  if (self && message == WM_NCDESTROY) self->window_ = nullptr;
  return DefWindowProcW(window, message, wParam, lParam);
}

void CNewMainDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kFadeTimer:
      // Starting at 128 with steps of 16, the value passes 255 on the eighth tick (256). It is
      // held at 255 and the timer stops, about 320 ms after creation.
      alpha_ += kFadeStep;
      if (alpha_ > kOpaque) {
        alpha_ = kOpaque;
        KillTimer(window_, id);
      }
      SetLayeredWindowAttributes(window_, 0, static_cast<BYTE>(alpha_), LWA_ALPHA);
      break;
    case kShowTimer:
      KillTimer(window_, id);
      // The first slide is set before the window appears, and it then changes every 2000 ms.
      ShowSlide();
      SetTimer(window_, kSlideTimer, kSlidePeriodMs, nullptr);
      ShowWindow(window_, SW_SHOW);
      break;
    case kSlideTimer:
      // Cycles through 1, 2, 3 and back: 3 % 3 + 1 gives 1.
      slide_ = slide_ % kSlides + 1;
      ShowSlide();
      break;
    case kHideTimer:
      KillTimer(window_, id);
      ShowWindow(window_, SW_HIDE);
      break;
    default:
      break;
  }
}

void CNewMainDlg::ShowSlide() {
  // Slide 2, for example, loads the picture named IDI_FRAME_2_STATIC.
  controls_.SetPicture(kSlidePicture, L"IDI_FRAME_" + std::to_wstring(slide_) + L"_STATIC");
}

void CNewMainDlg::Show(bool show) {
  if (IInstallFrame* standIn = StandIn()) return standIn->Show(show);
  if (!window_) return;
  // A silent run turns a request to show into a hide. Either way the change happens later, from
  // the timer.
  const bool reallyShow = show && !CCommandParser::IsSilent();
  SetTimer(window_, reallyShow ? kShowTimer : kHideTimer, 0, nullptr);
}

void CNewMainDlg::DisableClose() {
  if (IInstallFrame* standIn = StandIn()) return standIn->DisableClose();
  controls_.SetEnabled(kCloseButton, false);
}

void CNewMainDlg::SetProgressText(unsigned percent, const std::wstring& caption) {
  if (IInstallFrame* standIn = StandIn()) return standIn->SetProgressText(percent, caption);
  // The bar takes the raw percentage; ProgressCaption builds the caption text from the percentage
  // and the given caption.
  controls_.SetProgress(kProgressBar, static_cast<LONG>(percent));
  controls_.SetText(kCaption, ProgressCaption(percent, caption));
  controls_.SetVisible(kCaption, true);
  if (view_.document) view_.document->Redraw();
}

void CNewMainDlg::ShowFinished() {
  if (IInstallFrame* standIn = StandIn()) return standIn->ShowFinished();
  // Rotation stops and both caption buttons are hidden, so the finished panel is the last thing
  // shown.
  if (window_) KillTimer(window_, kSlideTimer);
  controls_.SetVisible(kSlidePanel, false);
  controls_.SetVisible(kCloseButton, false);
  controls_.SetVisible(kMinimiseButton, false);
  controls_.SetVisible(kFinishedPanel, true);
}

void CNewMainDlg::AskUser(int type, HWND owner) {
  if (!IsUiLibraryReady()) return StandInFrame().AskUser(type, owner);
  CMsgBoxDlg box(type, owner);
  if (!box.DoModal()) StandInFrame().AskUser(type, owner);
}

void CNewMainDlg::OnEvent(UINT message, WPARAM id) {
  if (message != WM_COMMAND) return;
  if (id == kCloseButton) {
    if (window_) KillTimer(window_, kSlideTimer);
    // The main dialog is told synchronously, with 1001 passed as it stands, before the installed
    // client is launched.
    if (main_) SendMessageW(main_, kMsgFrameButton, 1001, 0);
    LaunchInstalledClient();
  } else if (id == kMinimiseButton) {
    ShowWindow(window_, SW_MINIMIZE);
  }
}

// Made on first use and never destroyed: the frame lives as long as the
// process, and the library's objects are not released while it ends.
CNewMainDlg& NewMainDialog() {
  static CNewMainDlg* frame = new CNewMainDlg;
  return *frame;
}
