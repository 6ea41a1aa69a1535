// The install frame's own logic: its caption, the library's event sink, the
// stand-in taking over when the library has not taken the skin.
#include <gtest/gtest.h>

#include <vector>

#include "resources/Codes.h"
#include "skin/UiLibrary.h"
#include "tests/support/MessageWindow.h"
#include "wizard/InstallFrame.h"
#include "wizard/NewMainDialog.h"
#include "wizard/SiteEventSink.h"
#include "wizard/StandInFrame.h"

namespace {

// Only the nearly-done caption above 97 drops the number for "...", so 97 still prints "97%" while
// 98 and 100 do not. The installing caption at 98 keeps its percentage. An empty caption still
// leaves the space before the percentage.
TEST(InstallFrame, CaptionReadsNearlyDoneOnlyPast97WithThatCaption) {
  struct Case {
    unsigned percent;
    const wchar_t* caption;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {0, L"正在下载:", L"正在下载: 0%"},
      {98, L"正在安装:", L"正在安装: 98%"},
      {97, L"即将完成:", L"即将完成: 97%"},
      {98, L"即将完成:", L"即将完成..."},
      {100, L"即将完成:", L"即将完成..."},
      {100, L"", L" 100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressCaption(c.percent, c.caption), c.shown) << c.percent;
}

TEST(SiteEventSink, EventOneHandsOnTheMessageAndItsParameterInCallOrder) {
  std::vector<std::pair<UINT, WPARAM>> seen;
  // The callback records every message and wParam the sink hands on. The sink is made with new and
  // released by hand at the end.
  auto* sink = new CSiteEventSink([&](UINT message, WPARAM wParam) { seen.push_back({message, wParam}); });
  IDispatch* events = nullptr;
  ASSERT_EQ(sink->QueryInterface(ui::kSiteEventsInterface, reinterpret_cast<void**>(&events)), S_OK);
  VARIANT arguments[2];
  VariantInit(&arguments[0]);
  VariantInit(&arguments[1]);
  arguments[1].vt = VT_I4;  // the first argument of the call comes last
  arguments[1].lVal = WM_COMMAND;
  arguments[0].vt = VT_I4;
  arguments[0].lVal = 1009;
  // Two positional arguments and no named ones: arguments[1] carries WM_COMMAND and arguments[0]
  // carries the parameter 1009.
  DISPPARAMS params = {arguments, nullptr, 2, 0};
  EXPECT_EQ(events->Invoke(ui::kSiteEventCommand, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr),
            S_OK);
  // Only kSiteEventCommand is answered; dispatch id 2 returns DISP_E_MEMBERNOTFOUND and delivers
  // nothing.
  EXPECT_EQ(events->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  // With a count of one, only arguments[0] is passed, so the message is missing and the call must
  // fail without reaching the callback.
  DISPPARAMS one = {arguments, nullptr, 1, 0};
  EXPECT_NE(events->Invoke(ui::kSiteEventCommand, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr,
                           nullptr, nullptr),
            S_OK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(seen[0].second, 1009u);
  // After Disconnect the sink still answers Invoke with S_OK but no longer calls the callback.
  sink->Disconnect();
  EXPECT_EQ(events->Invoke(ui::kSiteEventCommand, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr),
            S_OK);
  EXPECT_EQ(seen.size(), 1u) << "a disconnected sink delivers nothing";
  // One Release for the QueryInterface reference and one for the reference that new gave.
  events->Release();
  sink->Release();
}

std::vector<std::pair<WPARAM, LPARAM>> gFrameButtons;

// Records only kMsgFrameButton with its parameters; every message still goes on to the default
// procedure.
LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgFrameButton) gFrameButtons.push_back({wParam, lParam});
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(InstallFrame, WithoutTheUiLibraryTheStandInTakesEveryCall) {
  // Without the UI library, InstallFrame() resolves to the StandInFrame() object, which logs each
  // call by name. That log is shared between tests, so it is cleared first.
  ASSERT_EQ(&InstallFrame(), static_cast<IInstallFrame*>(&StandInFrame()));
  StandInFrame().ClearCalls();
  CNewMainDlg frame;
  frame.Create();
  frame.SetProgressText(5, L"正在下载:");
  frame.DisableClose();
  EXPECT_FALSE(frame.HasView());
  EXPECT_EQ(frame.GetWindow(), nullptr);
  const std::vector<std::wstring> calls = StandInFrame().Calls();
  // Create also shows the frame, and the progress entry is the ProgressCaption text for 5 percent.
  const std::vector<std::wstring> expected = {L"Create", L"Show 1", L"Progress 正在下载: 5%",
                                              L"DisableClose"};
  EXPECT_EQ(calls, expected);
}

TEST(InstallFrame, ItsCloseButtonAsksTheMainDialogAsItsOwnCloseButtonWould) {
  const HWND main = CreateMessageWindow(L"OrvFrameTestMain", MainProc);
  gFrameButtons.clear();
  CNewMainDlg frame;
  frame.SetMainWindow(main);
  // Only WM_COMMAND with id 1009 is forwarded, as kMsgFrameButton with wParam 1001; the other
  // message and the other id send nothing.
  frame.OnEvent(WM_COMMAND, 1009);
  frame.OnEvent(WM_LBUTTONDOWN, 1009);  // only commands act
  frame.OnEvent(WM_COMMAND, 4242);
  ASSERT_EQ(gFrameButtons.size(), 1u);
  EXPECT_EQ(gFrameButtons[0].first, 1001u);
  DestroyWindow(main);
}

}  // namespace
