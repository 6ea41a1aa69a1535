// The real main dialog with its pages, its download replaced by a fake.
#include "wizard/MainDialog.h"

#include <gtest/gtest.h>

#include "resources/Codes.h"
#include "startup/SingleInstance.h"
#include "tests/skin/Canvas.h"
#include "tests/wizard/WizardFakes.h"
#include "wizard/InstallPage.h"
#include "wizard/StartPage.h"

namespace {

using wizardtest::CFakeDownload;

// Real services except the download, which is the fake, and endProcess, which does nothing, so
// ending never exits the test process.
class MainDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    skintest::Graphics();
    // The main window class is registered before the dialog is created from its template.
    RegisterMainWindowClass(GetModuleHandleW(nullptr));
    InstallPageServices services = InstallPageServices::Default();
    services.download = std::make_unique<CFakeDownload>(&download_);
    services.endProcess = [](UINT) {};
    dialog_ = std::make_unique<CMainDlg>(std::move(services));
    ASSERT_TRUE(dialog_->CreateWindowFromTemplate());
  }
  void TearDown() override { dialog_.reset(); }

  CFakeDownload::State download_;
  std::unique_ptr<CMainDlg> dialog_;
};

// The client area is kWidth by kHeight. The page rectangle is inset 2 px on each side and starts
// at 32, below the caption row. The result starts as kResultInstallFailed until something sets it.
TEST_F(MainDialogTest, OpensOnTheStartPageBelowTheCaptionRow) {
  EXPECT_EQ(dialog_->GetCurrentPageId(), kStartPageId);
  ASSERT_NE(dialog_->GetCurrentPage(), nullptr);
  RECT client = {}, page = {};
  GetClientRect(dialog_->GetHwnd(), &client);
  EXPECT_EQ(client.right, CMainDlg::kWidth);
  EXPECT_EQ(client.bottom, CMainDlg::kHeight);
  ASSERT_TRUE(dialog_->GetPageRect(&page));
  EXPECT_EQ(page.left, 2);
  EXPECT_EQ(page.top, 32);
  EXPECT_EQ(page.right, CMainDlg::kWidth - 2);
  EXPECT_EQ(dialog_->GetResult(), kResultInstallFailed);
}

TEST_F(MainDialogTest, AnUnknownPageChangesNothing) {
  // Id 1 is no page: ShowPage returns nullptr and the start page stays current and visible.
  EXPECT_EQ(dialog_->ShowPage(1), nullptr);
  EXPECT_EQ(dialog_->GetCurrentPageId(), kStartPageId);
  EXPECT_TRUE(IsWindowVisible(dialog_->StartPage().GetHwnd()));
}

TEST_F(MainDialogTest, TheFinishPageTakesTheResultAndTheInstallPageHidesTheWindow) {
  // The window is shown first, so the later check proves the finish page keeps it visible after
  // the install page has hidden it.
  dialog_->ShowMain(SW_SHOW);
  dialog_->SetResult(kResultDownloadFailed);
  ASSERT_NE(dialog_->ShowPage(kFinishPageId), nullptr);
  EXPECT_FALSE(IsWindowVisible(dialog_->StartPage().GetHwnd()));
  EXPECT_TRUE(IsWindowVisible(dialog_->GetHwnd())) << "the finish page brings the window back";
  wchar_t title[64] = {};
  GetDlgItemTextW(dialog_->GetCurrentPage()->GetHwnd(), 1020, title, 64);
  EXPECT_STREQ(title, L"很遗憾！");
}

TEST_F(MainDialogTest, AltF4IsIgnoredOnceTheSetupRuns) {
  dialog_->ShowPage(kInstallPageId);
  ASSERT_FALSE(dialog_->InstallPage().SetupStarted());
  // Sent, not posted: nothing the setup's task reports in the meantime is
  // dispatched before the close.
  SendMessageW(dialog_->InstallPage().GetHwnd(), kMsgRunSetup, 0, 0);
  ASSERT_TRUE(dialog_->InstallPage().SetupStarted());
  // Once the setup runs, WM_CLOSE leaves the window in place.
  SendMessageW(dialog_->GetHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(dialog_->GetHwnd()));
}

}  // namespace
