/*
 * Builds and runs the installer's first page. OnInitDialog decides between upgrade and fresh
 * install from the product record, proposes a folder and lays out the buttons, licence line and
 * folder row. OnShow adds the logo, and the logo's finishing message reveals the buttons for a
 * fresh install. Installing starts from the button, the auto-start timer or an answer to a
 * question asked through the install frame. Each of these goes through AgreeAndInstall, which
 * checks the version and disk room, stores the install folder in CProduct and switches to the
 * install page. Failed checks end on the finish page instead.
 */
#include "wizard/StartPage.h"

#include <shlobj.h>

#include <algorithm>

#include <vector>

#include "common/FileSystem.h"
#include "common/RunLog.h"
#include "common/System.h"
#include "common/WorkRoot.h"
#include "config/CommandParser.h"
#include "config/Product.h"
#include "controls/MessageBox.h"
#include "controls/ResizeWindow.h"
#include "extras/Agreement.h"
#include "resources/Codes.h"
#include "resources/ControlIds.h"
#include "resources/StringTable.h"
#include "telemetry/Statistics.h"
#include "wizard/FeatureItemsHookup.h"
#include "wizard/FolderBoxReaction.h"
#include "wizard/InstallFolderBrowser.h"
#include "wizard/InstallFrame.h"
#include "wizard/InstallPathPlatform.h"
#include "wizard/InstallPathRules.h"
#include "wizard/StartPageFolder.h"

namespace {

constexpr RECT kInstallButton = {308, 284, 436, 324};
constexpr RECT kDisagreeButton = {164, 284, 292, 324};
constexpr RECT kUpgradeWait = {214, 184, 414, 204};
constexpr POINT kFolderLabel = {74, 178};
constexpr SIZE kFolderLabelSize = {60, 16};
constexpr int kFrameWidth = 328;
constexpr int kFrameAbove = 8;
constexpr int kFrameBelow = 24;
constexpr int kBrowseGap = 8;
constexpr SIZE kBrowseSize = {56, 32};
constexpr SIZE kInfoSize = {310, 40};
constexpr int kHelpFromLabel = 310;
constexpr int kHelpBelowFrame = 9;
constexpr SIZE kHelpSize = {139, 22};
constexpr int kLicenceTop = 254;
constexpr int kLicenceShift = 26;
constexpr int kLogoWidth = 320;
constexpr int kLogoTop = 42;
constexpr int kLogoBottom = 122;
constexpr int kLogoPeriod = 50;
constexpr UINT kPngLogo = 304;
constexpr UINT kPngInstallButton = 207;
constexpr UINT kPngDisagreeButton = 1103;
constexpr UINT kPngBrowseButton = 331;
constexpr int kButtonFrames = 4;
constexpr COLORREF kGreyText = RGB(102, 102, 102);
constexpr COLORREF kLabelText = RGB(51, 51, 51);
constexpr COLORREF kLinkColour = RGB(56, 115, 250);
constexpr COLORREF kHelpLinkColour = RGB(60, 146, 207);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kUpgradeWaitFontSize = 14;
constexpr int kLineFontSize = 12;
// Strictly more than this many bytes must be free (see HasRoomForPackage);
// kDownloadFolderMinimumMb is the same amount, used only in the disk-full message.
constexpr uint64_t kDownloadFolderMinimum = 104857600;  // 100 MB
constexpr int kDownloadFolderMinimumMb = 100;
constexpr int kFolderTextLimit = 1023;

// Box answers.
enum Answer : int {
  kUpgradeNow = 1,
  kUpgradeLater = 2,
  kPrivacyContinue = 3,
  kPrivacyGiveUp = 4,
  kPrivacyText = 5,
  kExitContinue = 6,
  kExitGiveUp = 7,
};
// Passed to InstallFrame().AskUser; the answer returns through OnAnswer.
enum QuestionType : int { kAskUpgrade = 1, kAskPrivacy = 2, kAskExit = 3 };

void Place(HWND window, int x, int y, int width, int height) {
  PlaceWindow(window, {x, y, x + width, y + height});
}

int Width(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect.right - rect.left;
}

// The drive |path| lies on has more than 100 MB for the user; the folder
// itself need not exist yet.
bool HasRoomForPackage(const std::wstring& path) {
  uint64_t bytes = 0;
  // Fails when the free space cannot be read, and also at exactly 100 MB, because the test is
  // strict.
  return RealInstallPathPlatform().AvailableBytes(path, bytes) && bytes > kDownloadFolderMinimum;
}

// The installer's file lies in the browser's Internet cache.
bool RunsFromInternetCache() {
  wchar_t cache[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_INTERNET_CACHE, nullptr, 0, cache)) || !*cache) {
    return false;
  }
  // A case-sensitive substring test of the module's path against the cache folder.
  return OwnModulePath().find(cache) != std::wstring::npos;
}

// The work root when its drive has room, else a new folder for the
// administrators only in the root of the first drive that has (a drive's
// root folder is the user's to change); empty when none has.
std::wstring FolderWithRoomForPackage() {
  const std::wstring work = WorkFolder();
  if (!work.empty() && HasRoomForPackage(work)) return work;
  std::vector<std::wstring> roots;
  if (!LogicalDriveRoots(roots)) return std::wstring();
  for (const std::wstring& root : roots) {
    if (!HasRoomForPackage(root)) continue;
    const std::wstring folder = CWorkRoot::Instance().MakeOnDrive(root);
    if (!folder.empty()) return folder;
  }
  return std::wstring();
}

}  // namespace

CStartPage::CStartPage() : CPageBase(kStartPageId, IDD_START_PAGE) {}

CStartPage::~CStartPage() {
  // The brush made in OnInitDialog lives as long as the page.
  if (whiteBrush_) DeleteObject(whiteBrush_);
}

bool CStartPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      // Only during an upgrade is the folder edit painted with the white brush; otherwise the
      // default colours apply.
      if (upgrade_ && reinterpret_cast<HWND>(lParam) == Item(IDC_START_FOLDER)) {
        SetBkColor(reinterpret_cast<HDC>(wParam), kWhite);
        *result = reinterpret_cast<LRESULT>(whiteBrush_);
        return true;
      }
      return false;
    case WM_TIMER:
      // The timer fires every kAutoStartPeriodMs until the configuration stage reports done. It is
      // killed before installing so it cannot start the install a second time. Other timer ids are
      // also reported as handled.
      if (wParam == kAutoStartTimer && owner_ && owner_->IsPrepDone()) {
        KillTimer(window_, kAutoStartTimer);
        AgreeAndInstall();
      }
      return true;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return true;
    case kMsgAnimationFinished:
      OnLogoDone();
      return true;
    case kMsgMessageBoxAnswer:
      OnAnswer(static_cast<int>(wParam));
      return true;
    default:
      return false;
  }
}

void CStartPage::OnInitDialog() {
  // upgrade_ must be set before the SetUp calls below, which hide or disable controls according to
  // it.
  upgrade_ = CProduct::Instance().installed != 0;
  whiteBrush_ = CreateSolidBrush(kWhite);
  Statistics().Report(kReportStartPageShown);
  Statistics().SendInstStat(kStatStartPageShown);
  Statistics().SendInstStatEx(kEventStartPageShown, L"");
  if (upgrade_) {
    Statistics().SendInstStat(kStatStartPageShownOver);
    if (owner_) owner_->EnableCloseButton(false);
    // An upgrade runs unattended: close is disabled and the timer starts the install. A fresh
    // install does so only in a silent run.
    SetTimer(window_, kAutoStartTimer, kAutoStartPeriodMs, nullptr);
  } else {
    Statistics().SendInstStat(kStatStartPageShownFresh);
    if (CCommandParser::IsSilent()) SetTimer(window_, kAutoStartTimer, kAutoStartPeriodMs, nullptr);
  }
  // May be empty, in which case OnLogoDone leaves the install button disabled.
  chosenPath_ = ChooseStartPageFolder();
  runlog::Write(L"start page", (upgrade_ ? L"upgrade, " : L"fresh, ") +
                                   (chosenPath_.empty() ? L"no folder proposed"
                                                        : L"proposed folder " + chosenPath_));
  SetUpButtons();
  SetUpLicenceLine();
  SetUpFolderRow();
}

void CStartPage::SetUpButtons() {
  // Both buttons stay hidden until OnLogoDone. During an upgrade the install button is also
  // disabled, since the timer starts the install.
  if (install_.SubclassWindow(Item(IDC_START_INSTALL))) {
    install_.SetBkgOwner(owner_);
    install_.LoadImageStrip(kPngInstallButton, kButtonFrames);
    install_.SetTextColor(kWhite);  // on the blue face
    PlaceWindow(install_.Hwnd(), kInstallButton);
    ShowWindow(install_.Hwnd(), SW_HIDE);
    if (upgrade_) install_.Enable(false);
  }
  if (disagree_.SubclassWindow(Item(IDC_START_DISAGREE))) {
    disagree_.SetBkgOwner(owner_);
    disagree_.LoadImageStrip(kPngDisagreeButton, kButtonFrames);
    PlaceWindow(disagree_.Hwnd(), kDisagreeButton);
    ShowWindow(disagree_.Hwnd(), SW_HIDE);
  }
  SetUpStatic(&upgradeWait_, IDC_START_UPGRADE_WAIT, kGreyText, kUpgradeWaitFontSize);
  PlaceWindow(upgradeWait_.Hwnd(), kUpgradeWait);
  ShowWindow(upgradeWait_.Hwnd(), upgrade_ ? SW_SHOW : SW_HIDE);
}

void CStartPage::SetUpStatic(CPicStatic* control, int id, COLORREF colour, int fontSize) {
  // The template's text is read before subclassing and then handed to the control; texts longer
  // than 255 characters are cut.
  wchar_t text[256] = {};
  GetDlgItemTextW(window_, id, text, 256);
  if (!control->SubclassWindow(Item(id))) return;
  control->SetBkgOwner(owner_);
  control->SetTextColor(colour);
  control->SetFontSize(fontSize);
  control->SetText(text);
  AddChild(control->Hwnd());
}

void CStartPage::SetUpLink(CPicButton* control, int id, COLORREF colour) {
  if (!control->SubclassWindow(Item(id))) return;
  control->SetBkgOwner(owner_);
  control->SetStyle(CPicButton::kLink);
  control->SetTextColor(colour);
  control->SetFontSize(kLineFontSize);
}

void CStartPage::SetUpLicenceLine() {
  SetUpStatic(&licenceRead_, IDC_START_LICENCE_READ, kGreyText, kLineFontSize);
  SetUpLink(&licenceLink_, IDC_START_LICENCE_LINK, kLinkColour);
  SetUpStatic(&licenceAnd_, IDC_START_LICENCE_AND, kGreyText, kLineFontSize);
  SetUpLink(&privacyLink_, IDC_START_PRIVACY_LINK, kLinkColour);
  licenceRead_.FitToText();
  licenceLink_.FitToText();
  licenceAnd_.FitToText();
  privacyLink_.FitToText();
  const HWND parts[] = {licenceRead_.Hwnd(), licenceLink_.Hwnd(), licenceAnd_.Hwnd(),
                        privacyLink_.Hwnd()};
  int total = 0;
  for (HWND part : parts) total += Width(part);
  RECT client = {};
  GetClientRect(window_, &client);
  // Centres the four parts as one run, then shifts it right. A 640-wide client and parts totalling
  // 300 give x = 170 + 26 = 196, and each part starts where the previous one ends.
  int x = (client.right - total) / 2 + kLicenceShift;
  for (HWND part : parts) {
    RECT rect = {};
    GetWindowRect(part, &rect);
    Place(part, x, kLicenceTop, rect.right - rect.left, rect.bottom - rect.top);
    x += rect.right - rect.left;
  }
}

void CStartPage::SetUpFolderRow() {
  // With these constants the frame is 134..462 across and 170..202 down. The browse button
  // therefore sits at x 470, the info text at (134, 202) and the help link at (444, 211).
  const int frameLeft = kFolderLabel.x + kFolderLabelSize.cx;
  const RECT frame = {frameLeft, kFolderLabel.y - kFrameAbove, frameLeft + kFrameWidth,
                      kFolderLabel.y + kFrameBelow};
  // The label ends where the frame begins, on the frame's middle line; it
  // takes its text's size so that no face cuts it short.
  SetUpStatic(&folderLabel_, IDC_START_FOLDER_LABEL, kLabelText, kLineFontSize);
  folderLabel_.FitToText();
  RECT label = {};
  GetWindowRect(folderLabel_.Hwnd(), &label);
  const SIZE size = {std::max<LONG>(label.right - label.left, kFolderLabelSize.cx),
                     std::max<LONG>(label.bottom - label.top, kFolderLabelSize.cy)};
  // A 16-high label ends at x 134 and starts at y (170 + 202 - 16) / 2 = 178; a wider text moves
  // its left edge further left instead of into the frame.
  Place(folderLabel_.Hwnd(), frameLeft - size.cx, (frame.top + frame.bottom - size.cy) / 2,
        size.cx, size.cy);
  folderFrame_.Attach(window_, IDC_START_FOLDER, frame);
  // Keeps the text within FolderText's buffer of kFolderTextLimit + 1 characters.
  SendDlgItemMessageW(window_, IDC_START_FOLDER, EM_LIMITTEXT, kFolderTextLimit, 0);
  if (browse_.SubclassWindow(Item(IDC_START_BROWSE))) {
    browse_.SetBkgOwner(owner_);
    browse_.LoadImageStrip(kPngBrowseButton, kButtonFrames);
    Place(browse_.Hwnd(), frame.right + kBrowseGap, frame.top, kBrowseSize.cx, kBrowseSize.cy);
  }
  SetUpStatic(&info_, IDC_START_INFO, kGreyText, kLineFontSize);
  info_.SetText(L"");
  Place(info_.Hwnd(), frame.left, frame.bottom, kInfoSize.cx, kInfoSize.cy);
  SetUpLink(&helpLink_, IDC_START_HELP_LINK, kHelpLinkColour);
  Place(helpLink_.Hwnd(), frameLeft + kHelpFromLabel,
        frame.bottom + kHelpBelowFrame, kHelpSize.cx, kHelpSize.cy);
  ShowWindow(helpLink_.Hwnd(), SW_HIDE);
  // An upgrade does not take the typed folder, because AgreeAndInstall leaves installDirectory
  // alone then, so the folder row is disabled and hidden.
  if (!upgrade_) return;
  browse_.Enable(false);
  EnableWindow(Item(IDC_START_FOLDER), FALSE);
  for (HWND hidden : {folderLabel_.Hwnd(), Item(IDC_START_FOLDER), browse_.Hwnd(), info_.Hwnd()}) {
    ShowWindow(hidden, SW_HIDE);
  }
}

void CStartPage::OnShow() {
  // The logo is made once, on the first show, centred 320 wide between y 42 and 122.
  if (!logo_.Hwnd()) {
    RECT client = {};
    GetClientRect(window_, &client);
    const int left = (client.right - kLogoWidth) / 2;
    const RECT area = {left, kLogoTop, left + kLogoWidth, kLogoBottom};
    if (logo_.Create(window_, area, WS_CHILD | WS_VISIBLE)) {
      logo_.SetBkgOwner(owner_);
      logo_.SetLoop(false);
      logo_.SetPeriod(kLogoPeriod);
      // One frame: shown at once, and the page is told it is done.
      logo_.LoadFromResource(kPngLogo, L"PNG", 1, false, 0);
    }
  }
  // Refilled on each show: the product's default directory for an upgrade, the proposed folder
  // otherwise. The caret then goes to the end of the text.
  const std::wstring folder = upgrade_ ? CProduct::Instance().defaultDirectory : chosenPath_;
  SetDlgItemTextW(window_, IDC_START_FOLDER, folder.c_str());
  const HWND edit = Item(IDC_START_FOLDER);
  const int length = GetWindowTextLengthW(edit);
  SendMessageW(edit, EM_SETSEL, length, length);
}

void CStartPage::OnLogoDone() {
  if (!upgrade_) {
    ShowWindow(install_.Hwnd(), SW_SHOW);
    ShowWindow(disagree_.Hwnd(), SW_SHOW);
    if (chosenPath_.empty()) install_.Enable(false);
  }
  // The agree box is hidden but left checked. The licence line appears only for a fresh install.
  ShowWindow(Item(IDC_START_AGREE), SW_HIDE);
  CheckDlgButton(window_, IDC_START_AGREE, BST_CHECKED);
  const int show = upgrade_ ? SW_HIDE : SW_SHOW;
  for (HWND part : {licenceRead_.Hwnd(), licenceLink_.Hwnd(), licenceAnd_.Hwnd(), privacyLink_.Hwnd()}) {
    ShowWindow(part, show);
  }
}

void CStartPage::OnCommand(int id, int code) {
  switch (id) {
    case IDC_START_INSTALL:
      AgreeAndInstall();
      break;
    case IDC_START_DISAGREE:
      // Disagreeing does not exit; it asks the privacy question, whose answer comes back through
      // OnAnswer.
      Statistics().SendInstStatEx(kEventStartPageButton1102, L"");
      InstallFrame().AskUser(kAskPrivacy, window_);
      break;
    case IDC_START_LICENCE_LINK:
      OpenAgreement(AgreementKind::kLicence);
      break;
    case IDC_START_PRIVACY_LINK:
      OpenAgreement(AgreementKind::kPrivacy);
      break;
    case IDC_START_HELP_LINK:
      OpenHelpPage();
      break;
    case IDC_START_BROWSE:
      Browse();
      break;
    case IDC_START_FOLDER:
      if (code == EN_CHANGE) OnFolderChanged();
      break;
    default:
      break;
  }
}

std::wstring CStartPage::FolderText() const {
  // Room for the edit's 1023-character limit plus the terminator.
  std::vector<wchar_t> text(kFolderTextLimit + 1, L'\0');
  GetDlgItemTextW(window_, IDC_START_FOLDER, text.data(), kFolderTextLimit + 1);
  return text.data();
}

void CStartPage::AgreeAndInstall() {
  // Guards against a second start from the timer, the button or an answer. It is set only after
  // the checks pass.
  if (started_) return;
  Statistics().SendInstStatEx(kEventOneKeyInstallPressed, L"");
  if (!PreInstallCheck()) return;
  started_ = true;
  CProduct& product = CProduct::Instance();
  if (upgrade_) {
    Statistics().SendInstStat(kStatOneKeyInstallOver);
    Statistics().Report(kReportOneKeyInstallOver);
  } else {
    const std::wstring typed = FolderText();
    std::wstring message;
    // A typed folder that passes validation is used trimmed; otherwise the proposed folder is
    // used, which may itself be empty.
    product.installDirectory = ValidateInstallPath(typed, message) ? TrimWhite(typed) : chosenPath_;
    Statistics().SendInstStat(kStatOneKeyInstallFresh);
    Statistics().Report(kReportOneKeyInstallFresh);
  }
  runlog::Write(L"start page", L"install into " + product.installDirectory);
  // The frame is created with close disabled before the page switch.
  InstallFrame().Create();
  InstallFrame().DisableClose();
  if (owner_) owner_->ShowPage(kInstallPageId);
}

bool CStartPage::PreInstallCheck() {
  CProduct& product = CProduct::Instance();
  // The version refusal applies only once the configuration stage is done and a version is known.
  // It moves to the finish page and hides the frame.
  if (owner_ && owner_->IsPrepDone() && !product.Version.empty() && product.IsInstalledNewer()) {
    Statistics().SendInstStatEx(kEventVersionLower, L"");
    product.refusalText = LoadResourceString(kStrVersionLower);
    runlog::Write(L"start page", L"the installed client is newer than " + product.Version);
    owner_->SetResult(kResultVersionLower);
    owner_->ShowPage(kFinishPageId);
    InstallFrame().Hide();
    return false;
  }
  if (!CheckDownloadFolder()) return false;
  ReportFeatureItemStates();
  return true;
}

bool CStartPage::CheckDownloadFolder() {
  CProduct& product = CProduct::Instance();
  // An installer run from the browser cache downloads into a folder with room and marks the
  // package as temporary. Otherwise the configured download folder must have room.
  if (RunsFromInternetCache()) {
    const std::wstring folder = FolderWithRoomForPackage();
    if (folder.empty()) {
      Statistics().SendInstStatEx(kEventNoDiskSpace, L"");
      ShowMessage(kStrNoDriveWithSpace);
      EndForNoSpace();
      return false;
    }
    product.downloadFolder = folder;
    if (owner_) owner_->SetTempPackage(true);
    return true;
  }
  if (HasRoomForPackage(product.downloadFolder)) return true;
  Statistics().SendInstStatEx(kEventNoDiskSpace, L"");
  // The drive letter is the first character, so "D:\pkg" names drive D in the message.
  const std::wstring drive = product.downloadFolder.substr(0, 1);
  ShowMessageText(FormatResourceString(kStrDownloadDiskFull,
                                       {drive, std::to_wstring(kDownloadFolderMinimumMb)}),
                  kBoxIcon);
  EndForNoSpace();
  return false;
}

void CStartPage::EndForNoSpace() {
  runlog::Write(L"start page", L"no room for the package");
  Statistics().Report(kReportInstallCannotGoOn);
  if (!owner_) return;
  owner_->SetResult(kResultDownloadFailed);
  owner_->ShowPage(kFinishPageId);
}

int CStartPage::CanExit() {
  // Returns 0 so the page does not close at once. The upgrade or exit question is asked instead,
  // and its answer, through OnAnswer, installs or exits.
  Statistics().Report(kReportStartPageClose);
  Statistics().Report(kReportStartPageCloseFollow);
  Statistics().SendInstStat(kStatStartPageClose);
  Statistics().SendInstStat(upgrade_ ? kStatStartPageCloseOver : kStatStartPageCloseFresh);
  InstallFrame().AskUser(upgrade_ ? kAskUpgrade : kAskExit, window_);
  Statistics().SendInstStatEx(upgrade_ ? kEventStartPageCloseOver : kEventStartPageCloseFresh, L"");
  return 0;  // the box's answers act
}

void CStartPage::OnAnswer(int answer) {
  runlog::Write(L"start page", L"answer " + std::to_wstring(answer));
  std::wstring message;
  switch (answer) {
    // Upgrade now installs without reading the folder box. Continuing after the privacy or exit
    // question installs only when the typed folder validates, and otherwise leaves the user on the
    // page.
    case kUpgradeNow:
      AgreeAndInstall();
      break;
    case kUpgradeLater:
      Statistics().SendInstStatEx(kEventWebBoxAnswer2, L"");
      if (owner_) owner_->ExitNow();
      break;
    case kPrivacyContinue:
    case kExitContinue:
      if (ValidateInstallPath(FolderText(), message)) AgreeAndInstall();
      break;
    case kPrivacyGiveUp:
      Statistics().SendInstStat(kStatStartPageClose);
      Statistics().SendInstStat(kStatWebBoxAnswer4);
      Statistics().SendInstStat(kStatStartPageCloseFresh);
      Statistics().SendInstStatEx(kEventWebBoxAnswer4, L"");
      if (owner_) owner_->ExitNow();
      break;
    case kPrivacyText:
      OpenAgreement(AgreementKind::kPrivacy);
      break;
    case kExitGiveUp:
      Statistics().SendInstStatEx(kEventWebBoxAnswer7, L"");
      if (owner_) owner_->ExitNow();
      break;
    default:
      break;
  }
}

void CStartPage::OnFolderChanged() {
  const HWND edit = Item(IDC_START_FOLDER);
  // ReactToFolderText judges the text and shows or hides the help link through the callback.
  const FolderBoxVerdict verdict = ReactToFolderText(FolderText(), !upgrade_, [this](bool visible) {
    ShowWindow(helpLink_.Hwnd(), visible ? SW_SHOW : SW_HIDE);
  });
  // An invalid folder gets selected and focused, but only when focus is elsewhere, so typing in
  // the box is not interrupted.
  if (!verdict.valid && GetFocus() != edit) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    SetFocus(edit);
  }
  // The install button and the info text change only when the verdict says so; otherwise they keep
  // their state.
  if (verdict.installEnabled) install_.Enable(*verdict.installEnabled);
  if (!verdict.showMessage) return;
  info_.SetTextColor(verdict.colour);
  info_.SetText(verdict.message);
  InvalidateRect(info_.Hwnd(), nullptr, FALSE);
}

void CStartPage::Browse() {
  Statistics().Report(kReportFolderBrowse);
  Statistics().SendInstStatEx(kEventFolderBrowse, L"");
  const std::wstring chosen = BrowseForInstallFolder(window_, FolderText());
  // An empty result leaves the box unchanged.
  if (!chosen.empty()) SetDlgItemTextW(window_, IDC_START_FOLDER, chosen.c_str());
}

void CStartPage::PaintOver(HDC dc) {
  // The frame is drawn only for a fresh install, matching the folder row that is hidden during an
  // upgrade.
  if (!upgrade_) folderFrame_.Draw(dc);
}
