// The install page's reactions, driven by the messages its tasks, timers and
// the setup send it, with a fake download, a fake clock and the stand-in
// frame recording what the user would see.
#include "wizard/InstallPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/ExitCode.h"
#include "config/Product.h"
#include "controls/MessageBox.h"
#include "resources/Codes.h"
#include "resources/StringTable.h"
#include "tests/skin/Canvas.h"
#include "tests/support/RecordingStatistics.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"
#include "tests/wizard/WizardFakes.h"
#include "wizard/StandInFrame.h"

namespace {

using wizardtest::CFakeDownload;
using wizardtest::CFakeMainDialog;
using wizardtest::PumpMessages;

// The address the first download must use; after a failure the retry must switch to the
// string-table address instead.
constexpr wchar_t kConfiguredUrl[] = L"https://127.0.0.1:18443/configured/setup.exe";
// Progress takes kilobytes and the fake download counts bytes, so Progress(1000, 500) sets
// 1,024,000 total and 512,000 received.
constexpr uint64_t kKiB = 1024;

bool Contains(const std::vector<std::wstring>& calls, const std::wstring& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

long Count(const std::vector<std::wstring>& calls, const std::wstring& call) {
  return std::count(calls.begin(), calls.end(), call);
}

// Lines are the recorder's text forms such as "event 2000/12" or "report 28".
bool Reported(CRecordingStatistics& statistics, const std::string& line) {
  const auto lines = statistics.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class InstallPageTest : public testing::Test {
 protected:
  // ResetSuccessFlags is a static reset, so per-channel success handling starts afresh in every
  // test. ExitCode and the product fields are written here and restored by the CScopedValue
  // members when the fixture is destroyed.
  void SetUp() override {
    skintest::Graphics();
    InstallStatistics(&statistics_);
    CInstallPage::ResetSuccessFlags();
    StandInFrame().ClearCalls();
    ExitCode = kExitCodeInitial;
    CProduct& product = CProduct::Instance();
    product.Urls = kConfiguredUrl;
    product.MD5FileID = L"0123456789abcdef0123456789abcdef";
    product.downloadFolder = temp_.Path();
  }
  // page_ goes before the statistics are uninstalled, so anything it reports while being destroyed
  // still has a recorder.
  void TearDown() override {
    page_.reset();
    InstallStatistics(nullptr);
  }

  // The page, shown in the fake main dialog.
  void ShowPage() {
    // Every service is replaced. The fake download shares download_, the clock reads now_, and
    // ending or launching only records. The question defers to ask_, so a test may change the
    // answer after ShowPage.
    InstallPageServices services;
    services.download = std::make_unique<CFakeDownload>(&download_);
    services.tick = [this] { return now_; };
    services.endProcess = [this](UINT code) { ended_.push_back(static_cast<int>(code)); };
    services.launchClient = [this] { ++launched_; };
    services.onlineNeeded = [] { return true; };
    services.hasValidPackage = [this] { return carriedValid_; };
    services.packagePath = [this] { return temp_.File(L"carried.exe"); };
    services.ask = [this](const std::wstring&, unsigned) { return ask_(); };
    page_ = std::make_unique<CInstallPage>(std::move(services));
    main_.Host(page_.get());
  }

  // Pumping lets whatever the page posts in reply to the notification run before the test checks.
  void Notify(int code, int param) {
    page_->Notify(code, param);
    PumpMessages();
  }
  void Progress(uint64_t totalKb, uint64_t receivedKb) {
    download_.total = totalKb * kKiB;
    download_.received = receivedKb * kKiB;
    Notify(kNotifyProgress, kTagClientPackage);
  }
  void Timer(UINT_PTR id) {
    SendMessageW(page_->GetHwnd(), WM_TIMER, id, 0);
    PumpMessages();
  }
  // The payload is a single DWORD with the setup code in dwData. SendMessageW delivers it
  // synchronously, so no pump follows.
  void SetupMessage(ULONG_PTR code, DWORD value) {
    COPYDATASTRUCT data = {code, sizeof(value), &value};
    SendMessageW(page_->GetHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }
  // Waits, pumping this thread's messages, until the wizard shows page |id|.
  bool WaitForPage(int id) {
    // Polls for up to 10000 ms; false means the page never appeared.
    return testwait::Until(
        [&] {
          PumpMessages();
          return Contains(main_.calls, L"ShowPage " + std::to_wstring(id));
        },
        10000);
  }
  std::vector<std::wstring> Frame() const { return StandInFrame().Calls(); }

  CRecordingStatistics statistics_;
  testfiles::CTempFolder temp_;
  CScopedValue<std::wstring> urls_{CProduct::Instance().Urls};
  CScopedValue<std::wstring> md5_{CProduct::Instance().MD5FileID};
  CScopedValue<std::wstring> downloadFolder_{CProduct::Instance().downloadFolder};
  CScopedValue<std::wstring> version_{CProduct::Instance().Version};
  CScopedValue<std::wstring> fid_{CProduct::Instance().Fid};
  CFakeMainDialog main_;
  CFakeDownload::State download_;
  // Only the tests move this clock, so stall timing is exact, for example adding kStallMs to 5000.
  DWORD now_ = 5000;
  bool carriedValid_ = false;
  // By default the exit question is answered with OK.
  std::function<int()> ask_ = [] { return kBoxOk; };
  std::vector<int> ended_;
  int launched_ = 0;
  std::unique_ptr<CInstallPage> page_;
};

TEST_F(InstallPageTest, WaitingCreepsToTwentyThenPercentagesUseWhatIsLeft) {
  ShowPage();
  EXPECT_EQ(download_.starts, 0) << "the configuration stage is still running";
  // The page's own 100 ms timer runs as well: at least 40 steps of 0.15.
  for (int tick = 0; tick < 40; ++tick) Timer(CInstallPage::kWaitTimer);
  // 40 ticks of 0.15 make 6.0; 5.99 leaves room for float rounding.
  EXPECT_GE(page_->BaseProgress(), 5.99f);
  EXPECT_FLOAT_EQ(page_->BarPosition(), page_->BaseProgress());
  for (int tick = 0; tick < 200; ++tick) Timer(CInstallPage::kWaitTimer);
  // Another 200 ticks would pass 36 without the cap.
  EXPECT_NEAR(page_->BaseProgress(), 20.0f, 0.2f) << "the creep stops at 20";

  // The page starts the download only on kNotifyPreparationOver, and only once the main dialog
  // reports its preparation done.
  main_.prepDone = true;
  Notify(kNotifyPreparationOver, 0);
  ASSERT_EQ(download_.starts, 1);
  EXPECT_EQ(download_.url, kConfiguredUrl);
  EXPECT_EQ(download_.md5, L"0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(download_.verify);
  EXPECT_EQ(download_.savePath.rfind(temp_.Path(), 0), 0u) << download_.savePath;

  Progress(1000, 500);  // half of what is left after the creep
  const float base = page_->BaseProgress();
  // With a base near 20, the percent is 0.5 × 80 = 40 and the bar stands at 60, the percent laid
  // on top of the base.
  const int expected = static_cast<int>(0.5 * (100.0 - base));
  EXPECT_EQ(page_->LastPercent(), expected);
  EXPECT_NEAR(page_->BarPosition(), expected + base, 0.01f);
  EXPECT_TRUE(Contains(Frame(), L"Progress 正在下载: " + std::to_wstring(expected) + L"%"));
  EXPECT_FALSE(Reported(statistics_, "event 2000/12"));
  // 800 of 1000 gives about 0.8 × 80 = 64 percent, past the 60 that records event 2000/12; 500
  // gave about 40, which did not.
  Progress(1000, 800);
  EXPECT_TRUE(Reported(statistics_, "event 2000/12")) << "60 % passed";
  EXPECT_TRUE(Reported(statistics_, "event 120"));

  // The waiting creep has stopped for good once bytes arrive.
  Sleep(300);
  PumpMessages();
  // Three 100 ms periods pass, yet the base does not move.
  EXPECT_FLOAT_EQ(page_->BaseProgress(), base);
}

TEST_F(InstallPageTest, NinetySecondsWithoutNewBytesEndOnTheFinishPage) {
  main_.prepDone = true;
  ShowPage();
  Progress(1000, 100);
  // The stall is measured from the last change in received bytes. One millisecond short of
  // kStallMs keeps the page; reaching it exactly ends on the finish page.
  now_ += CInstallPage::kStallMs - 1;
  Progress(1000, 100);
  EXPECT_FALSE(Contains(main_.calls, L"ShowPage 3"));
  now_ += 1;
  Progress(1000, 100);
  EXPECT_TRUE(Contains(main_.calls, L"ShowPage 3"));
  EXPECT_EQ(main_.result, kResultDownloadFailed);
  EXPECT_EQ(download_.stops, 1) << "a stalled download must not finish behind the finish page";
  EXPECT_EQ(download_.starts, 1) << "a stall is not retried";
  for (const char* line : {"event 2000/14", "event 122", "report 28"}) {
    EXPECT_TRUE(Reported(statistics_, line)) << line;
  }
}

TEST_F(InstallPageTest, OneRetryWithTheBuiltInAddressThenTheCarriedPackageOrTheFinishPage) {
  // Each pass rebuilds the page. The calls, download state and product address are reset because
  // the retry clears the product's MD5.
  for (const bool carried : {false, true}) {
    SCOPED_TRACE(carried ? "carried package valid" : "no carried package");
    main_.calls.clear();
    download_ = {};
    carriedValid_ = carried;
    CProduct::Instance().Urls = kConfiguredUrl;
    CProduct::Instance().MD5FileID = L"0123456789abcdef0123456789abcdef";
    main_.prepDone = true;
    ShowPage();
    Progress(1000, 300);
    // A failure retries once, with the string-table address and no MD5. It also empties CProduct's
    // MD5FileID and restarts the bar from the base.
    Notify(kNotifyDownloadFailed, kTagClientPackage);
    ASSERT_EQ(download_.starts, 2);
    EXPECT_EQ(download_.url, LoadResourceString(kStrPackageUrl));
    EXPECT_EQ(download_.md5, L"");
    EXPECT_EQ(CProduct::Instance().MD5FileID, L"");
    EXPECT_FLOAT_EQ(page_->BaseProgress(), page_->BarPosition());
    // A second failure, here a timeout, is not retried; carriedValid_ then decides between the
    // carried package and the finish page.
    Notify(kNotifyDownloadTimedOut, kTagClientPackage);
    EXPECT_EQ(download_.starts, 2) << "one retry only";
    ASSERT_TRUE(WaitForPage(kFinishPageId));
    // The carried package's setup is missing here: the install task refuses
    // it and the page ends on the finish page with the setup's result.
    EXPECT_EQ(main_.result, carried ? kResultInstallFailed : kResultDownloadFailed);
    EXPECT_EQ(page_->SetupStarted(), carried);
    // Destroyed inside the loop so the next pass builds a fresh page on the same fixture.
    page_.reset();
  }
}

TEST_F(InstallPageTest, SetupPercentagesNearTheEndReadAsNearlyDone) {
  main_.prepDone = true;
  ShowPage();
  // 98 still shows the installing caption with its number, while 99 turns into the nearly-done
  // text, as ProgressCaption does.
  SetupMessage(kSetupProgress, 98);
  SetupMessage(kSetupProgress, 99);
  const auto frame = Frame();
  EXPECT_TRUE(Contains(frame, L"Progress 正在安装: 98%"));
  EXPECT_TRUE(Contains(frame, L"Progress 即将完成..."));
  EXPECT_FALSE(Contains(frame, L"Progress 正在安装: 99%"));
}

TEST_F(InstallPageTest, SuccessIsHandledOncePerChannelThenTheClientStartsAndTheProcessEnds) {
  main_.prepDone = true;
  ShowPage();
  // Two successes over WM_COPYDATA give one ShowFinished and set ExitCode to 0.
  SetupMessage(kSetupSucceeded, 0);
  SetupMessage(kSetupSucceeded, 0);
  EXPECT_EQ(ExitCode.load(), 0);
  EXPECT_EQ(Count(Frame(), L"ShowFinished"), 1);
  EXPECT_TRUE(Contains(Frame(), L"Progress 即将完成..."));
  PostMessageW(page_->GetHwnd(), kMsgSetupNotify, kSetupSucceeded, 0);
  PumpMessages();
  EXPECT_EQ(Count(Frame(), L"ShowFinished"), 2) << "the window-message channel counts apart";

  // The setup's last message does not end the run before the client starts.
  SetupMessage(kSetupFinished, 0);
  EXPECT_TRUE(ended_.empty());
  // The launch needs both timers in this order; the finished timer alone starts nothing. The
  // launch timer starts the client and then ends the process with 0.
  Timer(CInstallPage::kFinishedTimer);
  EXPECT_EQ(launched_, 0);
  Timer(CInstallPage::kLaunchTimer);
  EXPECT_EQ(launched_, 1);
  EXPECT_EQ(ended_, std::vector<int>{0});
}

TEST_F(InstallPageTest, ADownloadCompletingWhileTheExitQuestionIsOpenWaitsForTheAnswer) {
  main_.prepDone = true;
  ShowPage();
  bool startedWhileOpen = true;
  // The completion arrives while CanExit's question is open. The page defers it, and Cancel
  // returns 0, meaning stay.
  ask_ = [&] {
    Notify(kNotifyComplete, kTagClientPackage);
    startedWhileOpen = page_->SetupStarted();
    return static_cast<int>(kBoxCancel);  // stay
  };
  EXPECT_EQ(page_->CanExit(), 0);
  EXPECT_FALSE(startedWhileOpen);
  // The bar already reads 100 although the setup has not started.
  EXPECT_FLOAT_EQ(page_->BarPosition(), 100.0f);
  PumpMessages();
  EXPECT_TRUE(page_->SetupStarted()) << "staying runs the deferred completion";
  EXPECT_TRUE(Reported(statistics_, "report 41"));

  // Once the setup runs, closing is refused with a balloon.
  EXPECT_EQ(page_->CanExit(), 0);
  EXPECT_TRUE(Contains(main_.calls, L"Balloon " + LoadResourceString(kStrInstallingBalloon)));
}

TEST_F(InstallPageTest, LeavingDuringTheDownloadStopsIt) {
  main_.prepDone = true;
  ShowPage();
  ask_ = [] { return static_cast<int>(kBoxOk); };
  // Answering OK returns 1, stops the running download once and records report 16.
  EXPECT_EQ(page_->CanExit(), 1);
  EXPECT_EQ(download_.stops, 1);
  EXPECT_TRUE(Reported(statistics_, "report 16"));
}

}  // namespace
