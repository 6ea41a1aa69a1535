/*
 * Runs a modal question box that reuses the main window's dialog template but lets the UI library
 * build its body from a layout file. DialogProc stores the object in DWLP_USER at WM_INITDIALOG.
 * OnInitDialog turns the template into a centred tool window, builds the view, shows the panel for
 * type_ and connects an event sink whose button events reach OnEvent. OnEvent sends each answer
 * synchronously to the owner, and some answers also end the box. The destructor detaches the sink
 * from the document before releasing it.
 */
#include "wizard/MsgBoxDlg.h"

#include "common/RunLog.h"
#include "controls/WindowIcons.h"
#include "resources/Codes.h"
#include "resources/ControlIds.h"
#include "resources/StringTable.h"
#include "skin/SkinFolders.h"
#include "wizard/SiteEventSink.h"

namespace {

// Controls of Messagebox.xml.
enum BoxControl : LONG {
  kUpgradePanel = 1036,
  kPrivacyPanel = 1097,
  kExitPanel = 1098,
  kUpgradeNow = 1100,
  kUpgradeLater = 1101,
  kPrivacyContinue = 1103,
  kPrivacyGiveUp = 1104,
  kPrivacyText = 1105,
  kExitContinue = 1107,
  kExitGiveUp = 1108,
  kTitle = 1110,
  kExitText = 1117,
  kClose = 1118,
};

constexpr wchar_t kLayout[] = L"NewInstallAir\\Messagebox.xml";
constexpr DWORD kLayeredExStyle = 0x0008C000;
constexpr BYTE kOpaque = 255;

// The box is centred on the owner's top-level window. It falls back to the work area when there is
// no owner, its rectangle can't be read, or it is minimised. With a work area of 0,0,1920,1040 the
// box goes to (750, 390).
void CentreOn(HWND window, HWND parent) {
  RECT around = {};
  if (!parent || !GetWindowRect(GetAncestor(parent, GA_ROOT), &around) || IsIconic(parent)) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
  }
  SetWindowPos(window, nullptr, around.left + (around.right - around.left - CMsgBoxDlg::kWidth) / 2,
               around.top + (around.bottom - around.top - CMsgBoxDlg::kHeight) / 2,
               CMsgBoxDlg::kWidth, CMsgBoxDlg::kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CMsgBoxDlg::CMsgBoxDlg(int type, HWND owner) : type_(type), owner_(owner) {}

// Nothing was connected when the view was never built. Otherwise the document drops the sink
// first, so no event reaches this object while it is being destroyed.
CMsgBoxDlg::~CMsgBoxDlg() {
  if (!sink_) return;
  if (view_.document) view_.document->Advise(nullptr);
  sink_->Disconnect();
  sink_->Release();
}

// DialogBoxParamW returns 0 when OnInitDialog failed and ended the box at once. built_ then stays
// false, so the caller can ask the question another way.
bool CMsgBoxDlg::DoModal() {
  const INT_PTR ended = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN_WINDOW),
                                        owner_, &CMsgBoxDlg::DialogProc, reinterpret_cast<LPARAM>(this));
  runlog::Write(L"question", L"type " + std::to_wstring(type_) +
                                 (built_ ? L" ended with " + std::to_wstring(ended)
                                         : std::wstring(L" not built")));
  return built_;
}

INT_PTR CALLBACK CMsgBoxDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_INITDIALOG find no object in DWLP_USER and are left to the
  // dialog manager.
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    auto* self = reinterpret_cast<CMsgBoxDlg*>(lParam);
    self->window_ = window;
    if (!self->OnInitDialog()) EndDialog(window, 0);
    return TRUE;
  }
  auto* self = reinterpret_cast<CMsgBoxDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!self) return FALSE;
  // A press anywhere on the box is turned into a caption press, so the whole box can be dragged.
  if (message == WM_LBUTTONDOWN) {
    PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(window, kEndedClosed);  // Escape and Alt+F4, as the close button
    return TRUE;
  }
  return FALSE;
}

bool CMsgBoxDlg::OnInitDialog() {
  // The template's own caption buttons belong to the main window.
  for (int id : {IDC_MAIN_MINIMISE, IDC_MAIN_CLOSE}) ShowWindow(GetDlgItem(window_, id), SW_HIDE);
  // Swapping the app-window style for the tool-window style keeps the box off the taskbar.
  LONG_PTR ex = GetWindowLongPtrW(window_, GWL_EXSTYLE);
  SetWindowLongPtrW(window_, GWL_EXSTYLE, (ex & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  CentreOn(window_, owner_);
  if (!CreateView(ThemesPath(kLayout), window_, &view_)) return false;
  built_ = true;
  // Only the panels and texts this code changes are bound; the buttons reach OnEvent through the
  // sink by their ids.
  controls_.Bind(view_.document.Get(), {kUpgradePanel, kPrivacyPanel, kExitPanel, kTitle, kExitText});
  const std::wstring product = LoadResourceString(kStrProductName);
  controls_.SetText(kExitText, FormatResourceString(kStrAskExitText, {product}));
  controls_.SetText(kTitle, product);
  // At most one panel is shown: types 1 to 3 each pick one, and any other type shows none.
  controls_.SetVisible(kUpgradePanel, type_ == 1);
  controls_.SetVisible(kPrivacyPanel, type_ == 2);
  controls_.SetVisible(kExitPanel, type_ == 3);
  sink_ = new CSiteEventSink([this](UINT message, WPARAM id) { OnEvent(message, id); });
  view_.document->Advise(sink_);
  SetWindowTextW(window_, LoadResourceString(kStrInstallerTitle).c_str());
  ex = GetWindowLongPtrW(window_, GWL_EXSTYLE);
  // The opacity is set right after the layered style is added, so the layered window draws fully
  // opaque.
  SetWindowLongPtrW(window_, GWL_EXSTYLE, ex | kLayeredExStyle);
  SetLayeredWindowAttributes(window_, 0, kOpaque, LWA_ALPHA);
  SetAppIcons(window_);
  return true;
}

void CMsgBoxDlg::Answer(int answer, bool end) {
  // The answer may end the installer, and with it this box's owner.
  SendMessageW(owner_, kMsgMessageBoxAnswer, static_cast<WPARAM>(answer), 0);
  // IsWindow guards against the box already being gone once the owner has handled the answer.
  if (end && IsWindow(window_)) EndDialog(window_, kEndedAnswered);
}

void CMsgBoxDlg::OnEvent(UINT message, WPARAM id) {
  if (message != WM_COMMAND) return;
  // Answers 2, 4, 5 and 7 leave the box open. The close button ends it without sending any answer.
  switch (id) {
    case kUpgradeNow: Answer(1, true); break;
    case kUpgradeLater: Answer(2, false); break;
    case kPrivacyContinue: Answer(3, true); break;
    case kPrivacyGiveUp: Answer(4, false); break;
    case kPrivacyText: Answer(5, false); break;
    case kExitContinue: Answer(6, true); break;
    case kExitGiveUp: Answer(7, false); break;
    case kClose: EndDialog(window_, kEndedClosed); break;
    default: break;
  }
}
