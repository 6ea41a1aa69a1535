/*
 * A wizard page that gets the client package, runs its setup and ends the process. OnShow either
 * calls Start or posts a message to take the carried package. StartDownload runs once preparation
 * is over, and the download's notifications come back as posted kMsgTaskNotify messages. A
 * finished or carried package goes through Proceed to StartSetup. The setup then reports through
 * window messages or WM_COPYDATA, and a success runs the finished timer, the launch timer and
 * EndProcess in turn. Timers also animate the waiting bar, the ring and the setup percentage, and
 * the replaceable services let tests swap out the download, clock, exit and question box.
 */
#include "wizard/InstallPage.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "common/ExitCode.h"
#include "common/FileSystem.h"
#include "common/ProcessExit.h"
#include "common/RunLog.h"
#include "common/System.h"
#include "common/TextConvert.h"
#include "common/WorkRoot.h"
#include "config/CommandParser.h"
#include "config/Product.h"
#include "controls/MessageBox.h"
#include "controls/ResizeWindow.h"
#include "engine/OfflinePackHelper.h"
#include "engine/SetupLaunch.h"
#include "resources/Codes.h"
#include "resources/ControlIds.h"
#include "resources/StringTable.h"
#include "telemetry/Statistics.h"
#include "wizard/EdgeDownloadCache.h"
#include "wizard/InstallFrame.h"

namespace {

// Rectangles in the page's client coordinates, given as left, top, right, bottom.
constexpr RECT kBar = {49, 297, 549, 308};
constexpr RECT kHideButton = {523, 306, 595, 334};
constexpr RECT kCancelLink = {11, 310, 71, 330};
constexpr SIZE kAnimation = {362, 233};
constexpr int kAnimationTop = 2;
constexpr int kAnimationPeriod = 100;
constexpr int kPercentWidth = 230;
constexpr int kPercentTop = 245;
constexpr int kPercentBottom = 275;
constexpr int kDigitWidth = 16;
constexpr UINT kPngHideButton = 265;
constexpr int kHideButtonFrames = 3;
constexpr UINT kPngInstallPicture = 305;
constexpr UINT kPngRing = 307;
constexpr UINT kPngPercentSign = 308;
constexpr UINT kPngPercentWaiting = 309;
constexpr UINT kPngDigits = 310;
constexpr UINT kPngPercentPrefix = 311;
constexpr UINT kPngProgressTrack = 314;
constexpr UINT kPngProgressFill = 315;
constexpr UINT kPngProgressShine = 306;
constexpr UINT kWaitPeriodMs = 100;
// The waiting bar grows 0.15 every 100 ms up to 20, which takes about 134 ticks, roughly 13 s.
constexpr float kWaitStep = 0.15f;
constexpr float kWaitCeiling = 20.0f;
constexpr UINT kRingPeriodMs = 20;
constexpr float kRingStep = 10.0f;
constexpr UINT kFinishedDelayMs = 3000;
// Without setup progress, the creep timer adds one percent every 400 ms up to 97.
constexpr UINT kSetupCreepMs = 400;
constexpr UINT kLaunchDelayMs = 500;
constexpr UINT kTenMinutesMs = 600000;
constexpr int kSixtyPercent = 60;
constexpr int kCreepLimit = 97;
constexpr DWORD kNearlyDonePercent = 99;
constexpr UINT kInstallingBalloonMs = 2000;
constexpr unsigned kQuitQuestionFlags = 0x21;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Whether the setup's success was handled, per channel (window message,
// WM_COPYDATA), for the whole process.
std::atomic<int> gSuccessHandled[2];

std::wstring Caption(unsigned id) { return LoadResourceString(id); }

// The package is saved under the installer's own name, less a leading "S_".
std::wstring PackageFileName() {
  std::wstring name = FileNamePart(OwnModulePath());
  // The prefix check ignores case: "s_Setup.exe" becomes "Setup.exe", while a name shorter than
  // two characters is kept.
  if (name.size() >= 2 && ToLower(name.substr(0, 2)) == L"s_") name.erase(0, 2);
  return name;
}

}  // namespace

InstallPageServices InstallPageServices::Default() {
  InstallPageServices services;
  services.download = MakePackageDownload();
  services.tick = [] { return GetTickCount(); };
  services.endProcess = [](UINT code) { ExitInstaller(code); };
  services.launchClient = [] { LaunchInstalledClient(); };
  services.onlineNeeded = [] { return COfflinePackHelper::Instance().IsOnlineNeeded(); };
  services.hasValidPackage = [] { return COfflinePackHelper::Instance().HasValidPackage(); };
  services.packagePath = [] { return COfflinePackHelper::Instance().GetPackagePath(); };
  services.ask = [](const std::wstring& text, unsigned flags) { return ShowMessageText(text, flags); };
  return services;
}

CInstallPage::CInstallPage() : CInstallPage(InstallPageServices::Default()) {}

CInstallPage::CInstallPage(InstallPageServices services)
    : CPageBase(kInstallPageId, IDD_INSTALL_PAGE), services_(std::move(services)) {}

CInstallPage::~CInstallPage() {
  // The download's observer is cleared before stopping it, so it no longer reports to this page.
  installTask_.Detach();
  if (services_.download) {
    services_.download->SetObserver(nullptr, kTagClientPackage);
    services_.download->Stop();
  }
}

void CInstallPage::ResetSuccessFlags() {
  gSuccessHandled[0] = 0;
  gSuccessHandled[1] = 0;
}

void CInstallPage::Notify(int code, int param) {
  // Posting moves notifications onto the page window's thread; they are dropped when no window
  // exists.
  if (window_) PostMessageW(window_, kMsgTaskNotify, static_cast<WPARAM>(code), param);
}

bool CInstallPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_INSTALL_HIDE) {
        Statistics().Report(kReportHideToTray);
        if (owner_) ShowWindow(owner_->GetHwnd(), SW_MINIMIZE);
      } else if (LOWORD(wParam) == IDC_INSTALL_CANCEL) {
        Statistics().Report(kReportCancelInstall);
        if (owner_) owner_->Close(1);
      }
      return true;
    case WM_TIMER:
      OnTimer(wParam);
      return true;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      DWORD value = 0;
      // The value is read only when at least four bytes were sent; otherwise it stays 0.
      if (data->cbData >= sizeof(value) && data->lpData) memcpy(&value, data->lpData, sizeof(value));
      OnSetupMessage(data->dwData, value, true);
      *result = TRUE;
      return true;
    }
    case kMsgSetupNotify:
      OnSetupMessage(wParam, static_cast<DWORD>(lParam), false);
      return true;
    case kMsgTaskNotify:
      OnTaskNotify(static_cast<int>(wParam), static_cast<int>(lParam));
      return true;
    case kMsgAnimationFinished:
      ShowWindow(animation_.Hwnd(), SW_HIDE);
      // The one-shot animation gives way to the ring, which turns on a 20 ms timer.
      ringShown_ = true;
      SetTimer(window_, kRingTimer, kRingPeriodMs, nullptr);
      return true;
    case kMsgRunSetup:
      // A wParam of 1 means the carried package, and 0 the downloaded file; Proceed posts these.
      StartSetup(wParam ? services_.packagePath() : savePath_);
      return true;
    case kMsgInstallCarriedPackage:
      OnCarriedPackage();
      return true;
    default:
      return false;
  }
}

void CInstallPage::OnInitDialog() {
  Statistics().Report(kReportInstallPageShown);
  if (bar_.SubclassWindow(Item(IDC_INSTALL_PROGRESS))) {
    bar_.SetBkgOwner(owner_);
    // The bar's range is 0 to 100; SetBar's float positions stay inside it.
    SendMessageW(bar_.Hwnd(), PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    bar_.Track().LoadFromResource(kPngProgressTrack, L"PNG");
    bar_.Fill().LoadFromResource(kPngProgressFill, L"PNG");
    bar_.Shine().LoadFromResource(kPngProgressShine, L"PNG");
    PlaceWindow(bar_.Hwnd(), kBar);
    AddChild(bar_.Hwnd());
  }
  if (hide_.SubclassWindow(Item(IDC_INSTALL_HIDE))) {
    hide_.SetBkgOwner(owner_);
    hide_.LoadImageStrip(kPngHideButton, kHideButtonFrames);
    hide_.SetText(LoadResourceString(kStrMinimise));
    PlaceWindow(hide_.Hwnd(), kHideButton);
    ShowWindow(hide_.Hwnd(), SW_HIDE);
  }
  if (cancel_.SubclassWindow(Item(IDC_INSTALL_CANCEL))) {
    cancel_.SetBkgOwner(owner_);
    cancel_.SetStyle(CPicButton::kLink);
    cancel_.SetTextColor(kWhite);
    PlaceWindow(cancel_.Hwnd(), kCancelLink);
    ShowWindow(cancel_.Hwnd(), SW_HIDE);
  }
}

// Stops the waiting bar before showing; OnShow starts it again.
void CInstallPage::OnBeforeShow() { KillTimer(window_, kWaitTimer); }

void CInstallPage::OnShow() {
  if (owner_) ShowWindow(owner_->GetHwnd(), SW_HIDE);
  RECT client = {};
  GetClientRect(window_, &client);
  const int left = (client.right - kAnimation.cx) / 2;
  const RECT area = {left, kAnimationTop, left + kAnimation.cx, kAnimationTop + kAnimation.cy};
  // The animation window is created only once; showing the page again reuses it.
  if (!animation_.Hwnd() && animation_.Create(window_, area, WS_CHILD | WS_VISIBLE)) {
    animation_.SetBkgOwner(owner_);
    animation_.SetLoop(false);
    animation_.SetPeriod(kAnimationPeriod);
    animation_.LoadFromResource(kPngInstallPicture, L"PNG", 1, false, 0);
  }
  ring_.LoadFromResource(kPngRing, L"PNG");
  percentWaiting_.LoadFromResource(kPngPercentWaiting, L"PNG");
  percentPrefix_.LoadFromResource(kPngPercentPrefix, L"PNG");
  digits_.LoadFromResource(kPngDigits, L"PNG");
  percentSign_.LoadFromResource(kPngPercentSign, L"PNG");
  if (services_.onlineNeeded()) {
    Start();
  } else {
    // Posted rather than called, so OnShow finishes and the wait timer is set first.
    PostMessageW(window_, kMsgInstallCarriedPackage, 0, 0);
  }
  SetTimer(window_, kWaitTimer, kWaitPeriodMs, nullptr);
}

void CInstallPage::Start() {
  Statistics().SendInstStat(kStatInstallPageStarted);
  SetTimer(window_, kTenMinutesTimer, kTenMinutesMs, nullptr);
  services_.download->SetObserver(this, kTagClientPackage);
  // If preparation is not over yet, the download starts on kNotifyPreparationOver instead.
  if (owner_ && owner_->IsPrepDone()) StartDownload();
}

void CInstallPage::StartDownload() {
  // Guards against both Start and the preparation notification starting the download.
  if (downloadStarted_) return;
  downloadStarted_ = true;
  Statistics().SendInstStatEx(kEventDownloadStarted, L"");
  CProduct& product = CProduct::Instance();
  // With no URL the alternate address is used at once, and |alternateUsed_| makes a later failure
  // skip the second attempt.
  if (product.Urls.empty()) {
    product.SetPackageUrl(AlternateAddress());
    alternateUsed_ = true;
  }
  const std::wstring folder =
      RunsFromEdgeDownloadCache() ? WorkFolder() : product.downloadFolder;
  // The download folder sits in the network library's folder, which is made
  // anew when the library is unpacked: it may have to be made again.
  CreateFolderTree(folder);
  savePath_ = WithBackslash(folder) + PackageFileName();
  IPackageDownload& download = *services_.download;
  download.SetUrl(product.Urls);
  download.SetSavePath(savePath_);
  if (!product.MD5FileID.empty()) {
    download.SetMd5(product.MD5FileID);
  } else {
    // Without an MD5 to check against, any earlier file at the save path is removed first.
    DeleteFileW(savePath_.c_str());
  }
  download.SetVerifySignature(true);
  runlog::Write(L"install", L"package " + product.Urls + L" -> " + savePath_);
  download.Start();
}

std::wstring CInstallPage::AlternateAddress() const {
  return LoadResourceString(CProduct::Instance().IsBeta ? kStrBetaPackageUrl : kStrPackageUrl);
}

void CInstallPage::OnTaskNotify(int code, int param) {
  if (code == kNotifyPreparationOver) {
    if (services_.onlineNeeded()) StartDownload();
    return;
  }
  if (code == kNotifySetupFailed) {
    runlog::Write(L"install", L"the setup failed or was refused");
    if (owner_) owner_->SetResult(kResultInstallFailed);
    InstallFrame().Hide();
    if (owner_) owner_->ShowPage(kFinishPageId);
    return;
  }
  if (code == kNotifySetupNotStarted) {
    if (owner_) owner_->ExitNow();
    return;
  }
  // Download notifications carrying other tags are ignored.
  if (param != kTagClientPackage) return;
  if (code == kNotifyProgress) OnProgress();
  if (code == kNotifyComplete) OnDownloadFinished();
  if (code == kNotifyDownloadFailed || code == kNotifyDownloadTimedOut) OnDownloadFailed();
}

void CInstallPage::OnProgress() {
  uint64_t total = 0, received = 0;
  // With no counters or an unknown total nothing changes, and the wait timer keeps running.
  if (!services_.download->GetCounters(&total, &received) || total == 0) return;
  KillTimer(window_, kWaitTimer);
  const uint32_t totalKb = static_cast<uint32_t>(total / 1024);
  const uint32_t receivedKb = static_cast<uint32_t>(received / 1024);
  // The percentage is scaled to the room left above |baseProgress_|. With base 12 and 50 of 100 KB
  // received, 0.5 × 88 gives 44, so the text shows 44 and the bar 56.
  int percent = totalKb == 0 ? 0
                             : static_cast<int>(static_cast<double>(receivedKb) / totalKb *
                                                (100.0 - baseProgress_));
  percent = std::max(0, std::min(100, percent));
  const DWORD now = services_.tick();
  if (!changeSeen_ || received != lastReceived_) {
    // The stall clock starts at the first count seen.
    changeSeen_ = true;
    lastReceived_ = received;
    lastChangeTick_ = now;
  } else if (now - lastChangeTick_ >= kStallMs) {
    runlog::Write(L"install", L"no new bytes for 90 s");
    services_.download->SetObserver(nullptr, kTagClientPackage);
    services_.download->Stop();
    FailWithoutRetry();
    return;
  }
  // The 60 % statistics are sent only once per page.
  if (percent >= kSixtyPercent && !sixtyReported_) {
    sixtyReported_ = true;
    Statistics().SendInstStat(kStatDownloadPast59);
    Statistics().SendInstStatEx(kEventDownloadPast59, L"");
  }
  if (percent != lastPercent_) {
    lastPercent_ = percent;
    SetBar(static_cast<float>(percent) + baseProgress_);
    InvalidateRect(window_, nullptr, FALSE);
  }
  InstallFrame().SetProgressText(percent, Caption(kStrCaptionDownloading));
}

void CInstallPage::OnDownloadFinished() {
  InstallFrame().SetProgressText(100, Caption(kStrCaptionDownloading));
  Statistics().SendInstStat(kStatDownloadComplete);
  Statistics().SendInstStatEx(kEventDownloadComplete, L"");
  SetBar(100);
  // While the quit question is open, the package is remembered; CanExit proceeds with it if the
  // user cancels the question.
  if (exitQuestionOpen_) {
    deferred_ = Deferred::kDownloaded;
    return;
  }
  Proceed(Deferred::kDownloaded);
}

void CInstallPage::OnCarriedPackage() {
  InstallFrame().SetProgressText(100, L"");
  SetBar(100);
  if (exitQuestionOpen_) {
    deferred_ = Deferred::kCarried;
    return;
  }
  Proceed(Deferred::kCarried);
}

// The package is there: the setup runs at once when the main window is
// minimised, otherwise after the message loop's next turn.
void CInstallPage::Proceed(Deferred which) {
  const bool carried = which == Deferred::kCarried;
  const HWND main = owner_ ? owner_->GetHwnd() : nullptr;
  // Checked before HideMain changes the window.
  const bool minimised = main && IsIconic(main);
  HideMain();
  if (minimised) {
    StartSetup(carried ? services_.packagePath() : savePath_);
    return;
  }
  PostMessageW(window_, kMsgRunSetup, carried ? 1 : 0, 0);
}

void CInstallPage::HideMain() {
  if (owner_) ShowWindow(owner_->GetHwnd(), SW_HIDE);
}

void CInstallPage::OnDownloadFailed() {
  // A failure after the alternate address falls back to a valid carried package, or else to the
  // finish page.
  if (alternateUsed_) {
    if (services_.hasValidPackage()) {
      runlog::Write(L"install", L"the download failed; the carried package is used");
      PostMessageW(window_, kMsgInstallCarriedPackage, 0, 0);
    } else {
      FailWithoutRetry();
    }
    return;
  }
  const std::wstring address = AlternateAddress();
  runlog::Write(L"install", L"the download failed; once more from " + address);
  // Clearing the MD5 also leaves StartSetup's expected MD5 empty for the package from the
  // alternate address.
  CProduct::Instance().MD5FileID.clear();
  IPackageDownload& download = *services_.download;
  download.SetUrl(address);
  download.SetMd5(L"");
  download.SetVerifySignature(true);
  download.Start();
  alternateUsed_ = true;
  // The retry fills the bar above where it stands: with the bar at 70, a retry at 50 % gives 0.5 ×
  // 30 = 15, so the bar shows 85.
  baseProgress_ = barPosition_;
}

void CInstallPage::FailWithoutRetry() {
  runlog::Write(L"install", L"the package could not be downloaded");
  Statistics().SendInstStat(kStatDownloadFailed);
  Statistics().SendInstStatEx(kEventDownloadFailed, L"");
  Statistics().Report(kReportInstallCannotGoOn);
  if (owner_) owner_->SetResult(kResultDownloadFailed);
  InstallFrame().Hide();
  if (owner_) owner_->ShowPage(kFinishPageId);
}

void CInstallPage::StartSetup(const std::wstring& file) {
  CProduct& product = CProduct::Instance();
  std::wstring parameters;
  // A refusal here is taken to mean the installed client is newer.
  if (!PrepareSetupStart(product, file, window_, CCommandParser::IsSilent(), &parameters)) {
    runlog::Write(L"install", L"the installed client is newer than " + product.Version);
    if (owner_) owner_->SetResult(kResultVersionLower);
    if (owner_) owner_->ShowPage(kFinishPageId);
    InstallFrame().Hide();
    return;
  }
  installTask_.SetSetupPath(file);
  installTask_.SetInstallDir(product.installDirectory);
  setupStarted_ = true;
  installTask_.SetParameters(parameters);
  // The result counts as failed until a success report arrives, which ends the process itself with
  // exit code 0.
  if (owner_) owner_->SetResult(kResultInstallFailed);
  InstallFrame().SetProgressText(0, Caption(kStrCaptionInstalling));
  installTask_.SetObserver(this);
  installTask_.SetExpectedMd5(product.MD5FileID);
  installTask_.SetWatchSettings(services_.watch);
  installTask_.Start();
}

void CInstallPage::OnSetupMessage(ULONG_PTR code, DWORD value, bool byCopyData) {
  switch (code) {
    case kSetupStartTimer:
      // Only the window-message channel starts the creep timer.
      if (!byCopyData) SetTimer(window_, kSetupCreepTimer, kSetupCreepMs, nullptr);
      break;
    case kSetupEndProcess:
    case kSetupFinished:
      // After a success the page ends the process itself, once the installed
      // client has been started; the setup's last word must not cut that short.
      if (successHandled_) break;
      EndProcess();
      break;
    case kSetupProgress:
      setupPercent_ = static_cast<int>(value);
      InstallFrame().SetProgressText(
          value, Caption(value < kNearlyDonePercent ? kStrCaptionInstalling : kStrCaptionNearlyDone));
      break;
    case kSetupSucceeded:
      OnSuccess(byCopyData);
      break;
    default:
      break;
  }
}

void CInstallPage::OnSuccess(bool byCopyData) {
  ExitCode.exchange(0);
  // Set before the global claim, so this page ignores later end messages even when another
  // instance handled the success.
  successHandled_ = true;
  int expected = 0;
  if (!gSuccessHandled[byCopyData ? 1 : 0].compare_exchange_strong(expected, 1)) return;
  runlog::Write(L"install", L"the setup reports success");
  if (owner_ && owner_->IsTempPackage() && FileExists(savePath_)) {
    ScheduleDeleteInWorkRoot(savePath_);
  }
  // The shown percentage jumps to 100 unless the setup already reported more than 99.
  if (setupPercent_ <= static_cast<int>(kNearlyDonePercent)) {
    setupPercent_ = 100;
    InstallFrame().SetProgressText(100, Caption(kStrCaptionNearlyDone));
  }
  InstallFrame().ShowFinished();
  InstallFrame().Hide();
  // 3 s later the frame is hidden, and 0.5 s after that the client is launched and the process
  // ends.
  SetTimer(window_, kFinishedTimer, kFinishedDelayMs, nullptr);
}

void CInstallPage::EndProcess() {
  runlog::Write(L"install", L"the installer ends with " + std::to_wstring(ExitCode.load()));
  services_.endProcess(static_cast<UINT>(ExitCode.load()));
}

void CInstallPage::OnTimer(UINT_PTR id) {
  switch (id) {
    case kWaitTimer:
      if (baseProgress_ >= kWaitCeiling) break;  // a tick already queued when the timer went
      baseProgress_ += kWaitStep;
      if (baseProgress_ >= kWaitCeiling) KillTimer(window_, kWaitTimer);
      SetBar(baseProgress_);
      break;
    case kRingTimer:
      ringAngle_ += kRingStep;
      // The ring turns 10° every 20 ms, one full turn every 720 ms.
      if (ringAngle_ >= 360.0f) ringAngle_ = 0;
      InvalidateRect(window_, nullptr, FALSE);
      break;
    case kFinishedTimer:
      KillTimer(window_, id);
      InstallFrame().Hide();
      SetTimer(window_, kLaunchTimer, kLaunchDelayMs, nullptr);
      break;
    case kSetupCreepTimer:
      ++setupPercent_;
      // Going from 95 to 96 keeps the installing caption; reaching 97 stops the timer and shows
      // nearly done.
      if (setupPercent_ < kCreepLimit) {
        InstallFrame().SetProgressText(setupPercent_, Caption(kStrCaptionInstalling));
      } else {
        KillTimer(window_, id);
        InstallFrame().SetProgressText(setupPercent_, Caption(kStrCaptionNearlyDone));
      }
      break;
    case kLaunchTimer:
      KillTimer(window_, id);
      services_.launchClient();
      EndProcess();
      break;
    case kTenMinutesTimer:
      KillTimer(window_, id);
      Statistics().SendInstStat(kStatInstallPageTenMinutes);
      break;
    default:
      break;
  }
}

int CInstallPage::CanExit() {
  // Once the setup runs, quitting is refused: a balloon is shown, the frame is hidden and 0 keeps
  // the page.
  if (setupStarted_) {
    if (owner_) owner_->ShowBalloon(true, LoadResourceString(kStrInstallingBalloon), kInstallingBalloonMs);
    InstallFrame().Hide();
    return 0;
  }
  exitQuestionOpen_ = true;
  const int answer = services_.ask(LoadResourceString(kStrQuitWhileDownloading), kQuitQuestionFlags);
  exitQuestionOpen_ = false;
  // Cancel keeps the page and runs any package that arrived during the question. Any other answer
  // stops the download and returns 1.
  if (answer == kBoxCancel) {
    const Deferred deferred = deferred_;
    deferred_ = Deferred::kNone;
    if (deferred != Deferred::kNone) Proceed(deferred);
    Statistics().Report(kReportQuitCancelled);
    return 0;
  }
  InstallFrame().Hide();
  services_.download->SetObserver(nullptr, kTagClientPackage);
  services_.download->Stop();
  Statistics().Report(kReportQuitWhileDownloading);
  return 1;
}

void CInstallPage::SetBar(float position) {
  barPosition_ = position;
  bar_.SetPos(position);
}

void CInstallPage::PaintOver(HDC dc) {
  if (ringShown_) {
    RECT client = {};
    GetClientRect(window_, &client);
    ring_.DrawRotated(dc, client.right / 2, kAnimationTop + kAnimation.cy / 2, ringAngle_);
  }
  DrawPercent(dc);
}

void CInstallPage::DrawPercent(HDC dc) const {
  RECT client = {};
  GetClientRect(window_, &client);
  const int left = (client.right - kPercentWidth) / 2;
  const int height = kPercentBottom - kPercentTop;
  // While no percentage has been set (negative), the waiting image is centred instead.
  if (lastPercent_ < 0) {
    percentWaiting_.Draw(dc, left + (kPercentWidth - percentWaiting_.Width()) / 2,
                         kPercentTop + (height - percentWaiting_.Height()) / 2);
    return;
  }
  const std::wstring digits = std::to_wstring(lastPercent_);
  // For "100" the width is the prefix, plus 3 × 16 pixels, plus the sign, centred within 230
  // pixels.
  const int width = percentPrefix_.Width() + static_cast<int>(digits.size()) * kDigitWidth +
                    percentSign_.Width();
  int x = left + (kPercentWidth - width) / 2;
  percentPrefix_.Draw(dc, x, kPercentTop);
  x += percentPrefix_.Width();
  for (wchar_t digit : digits) {
    // Glyphs sit 16 pixels apart in the strip, so '7' is read from offset 112.
    const int index = digit - L'0';
    digits_.DrawPart(dc, x, kPercentTop, kDigitWidth, digits_.Height(), index * kDigitWidth, 0,
                     kDigitWidth, digits_.Height());
    x += kDigitWidth;
  }
  percentSign_.Draw(dc, x, kPercentTop);
}
