/*
 * Shows the page for a failed installation. OnInitDialog reads the result from the owner, logs and
 * reports it, sets up the controls and fills the title and subtitle from TextsFor. In silent mode
 * it closes the owner right after the controls are set up. OnShow fits the page into the main
 * window and brings that window forward, and the exit button's WM_COMMAND closes the owner with 1.
 */
#include "wizard/FinishPage.h"

#include <cwchar>

#include "common/RunLog.h"
#include "config/CommandParser.h"
#include "config/Product.h"
#include "controls/ResizeWindow.h"
#include "resources/Codes.h"
#include "resources/ControlIds.h"
#include "resources/StringTable.h"
#include "telemetry/Statistics.h"

namespace {

// Title, subtitle and exit button rectangles in page coordinates, applied through PlaceWindow.
constexpr RECT kTitle = {150, 120, 450, 162};
constexpr RECT kSubtitle = {150, 162, 450, 182};
constexpr RECT kExit = {236, 214, 364, 254};
constexpr COLORREF kTitleColor = RGB(102, 102, 102);
constexpr COLORREF kSubtitleColor = RGB(153, 153, 153);
constexpr int kTitleFontSize = 32;
constexpr int kSubtitleFontSize = 14;
constexpr UINT kPngExitButton = 312;
constexpr int kButtonFrames = 4;
constexpr UINT kFailureBalloonMs = 120000;
// OnShow makes the page this many pixels narrower than the main window's client area.
constexpr int kRightMargin = 100;
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

CFinishPage::CFinishPage() : CPageBase(kFinishPageId, IDD_FINISH_PAGE) {}
CFinishPage::~CFinishPage() = default;

CFinishPage::Texts CFinishPage::TextsFor(int result, const std::wstring& productName) {
  // A lower version gets two fixed texts; a failed download and every other result, including
  // unknown codes, name the product in the subtitle.
  if (result == kResultVersionLower) {
    return {LoadResourceString(kStrFinishCannotInstall), LoadResourceString(kStrFinishOlderVersion)};
  }
  if (result == kResultDownloadFailed) {
    return {LoadResourceString(kStrFinishSorryExclaimed),
            FormatResourceString(kStrFinishDownloadFailed, {productName})};
  }
  return {LoadResourceString(kStrFinishSorry),
          FormatResourceString(kStrFinishInstallFailed, {productName})};
}

bool CFinishPage::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return false;
  // Every WM_COMMAND is taken as handled, but only the exit button closes the owner.
  if (LOWORD(wParam) == IDC_FINISH_EXIT && owner_) owner_->Close(1);
  *result = 0;
  return true;
}

void CFinishPage::OnInitDialog() {
  // Without an owner the page shows the generic install failure.
  result_ = owner_ ? owner_->GetResult() : kResultInstallFailed;
  wchar_t hex[16];
  // The count of 16 bounds the write to the buffer; a result of 31 is logged as "0x1f".
  swprintf(hex, 16, L"0x%x", static_cast<unsigned>(result_));
  runlog::Write(L"finish", std::wstring(L"install result ") + hex);
  // Dropped by the reporter unless a download failed first.
  if (result_ > kResultVersionLower) Statistics().Report(kReportInstallFailed);
  SetUpControls();
  // In silent mode the controls exist, but no text, version-lower report or balloon follows.
  if (CCommandParser::IsSilent()) {
    if (owner_) owner_->Close(1);
    return;
  }
  if (result_ == kResultVersionLower) Statistics().Report(kReportVersionLower);
  CProduct& product = CProduct::Instance();
  // An empty name is filled in the shared product instance, so later readers of CProduct see it
  // too.
  if (product.Name.empty()) product.Name = LoadResourceString(kStrProductName);
  const Texts texts = TextsFor(result_, product.Name);
  title_.SetText(texts.title);
  subtitle_.SetText(texts.subtitle);
  // The balloon stays up for at most two minutes.
  if (owner_) owner_->ShowBalloon(true, LoadResourceString(kStrInstallFailedBalloon), kFailureBalloonMs);
}

void CFinishPage::SetUpControls() {
  // Each control is set up only when subclassing its dialog item succeeds; a missing item leaves
  // that control unset and unplaced.
  if (title_.SubclassWindow(Item(IDC_FINISH_TITLE))) {
    title_.SetBkgOwner(owner_);
    title_.SetTextStyle(false);
    title_.SetTextColor(kTitleColor);
    title_.SetFontSize(kTitleFontSize);
    title_.SetAlignCenter();
    PlaceWindow(title_.Hwnd(), kTitle);
    AddChild(title_.Hwnd());
  }
  if (subtitle_.SubclassWindow(Item(IDC_FINISH_SUBTITLE))) {
    subtitle_.SetBkgOwner(owner_);
    subtitle_.SetTextColor(kSubtitleColor);
    subtitle_.SetFontSize(kSubtitleFontSize);
    subtitle_.SetAlignCenter();
    PlaceWindow(subtitle_.Hwnd(), kSubtitle);
    AddChild(subtitle_.Hwnd());
  }
  if (exit_.SubclassWindow(Item(IDC_FINISH_EXIT))) {
    exit_.SetBkgOwner(owner_);
    exit_.LoadImageStrip(kPngExitButton, kButtonFrames);
    exit_.SetTextColor(kWhite);  // on the blue face
    exit_.SetText(LoadResourceString(kStrQuit));
    PlaceWindow(exit_.Hwnd(), kExit);
    ShowWindow(exit_.Hwnd(), SW_SHOW);
    AddChild(exit_.Hwnd());
  }
}

void CFinishPage::OnShow() {
  if (!owner_ || !window_) return;
  const HWND main = owner_->GetHwnd();
  RECT client = {};
  GetClientRect(main, &client);
  // The page takes the full client height and all but the right 100 pixels.
  SetWindowPos(window_, nullptr, 0, 0, client.right - kRightMargin, client.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The exit button is placed again after the page is resized.
  PlaceWindow(exit_.Hwnd(), kExit);
  if (!CCommandParser::IsSilent()) {
    ShowWindow(main, SW_RESTORE);
    // Restored and made topmost only when the installer shows its UI.
    SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  SetFocus(main);
  owner_->EnableCloseButton(true);
  InvalidateChildren(false);  // drawn again over the page's new background
}


