// The start-up's message boxes are the installer's own box, shown in a
// silent run as well.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "config/CommandParser.h"
#include "resources/ControlIds.h"
#include "resources/StringTable.h"
#include "startup/StartupMessages.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestWait.h"

namespace {

// The default instance shows the box in a silent run; it appears with both
// buttons and is answered.
TEST(StartupMessages, SilentRunShowsTheBoxAndTakesTheAnswer) {
  // Fresh switches that are restored afterwards, so /S stays confined to this test.
  CScopedValue<CCommandParser> switches(CCommandParser::Global(), CCommandParser());
  CCommandParser::Global().Parse(L"/S");
  ASSERT_TRUE(CCommandParser::IsSilent());
  // Each button is paired with what ShowConfirm must return; closing the box yields kBoxClosed.
  for (const auto& [button, answer] : {std::pair<int, int>{IDC_BOX_OK, kBoxOk},
                                       {IDC_BOX_CANCEL, kBoxCancel},
                                       {IDC_BOX_CLOSE, kBoxClosed}}) {
    std::atomic<bool> seen{false};
    std::atomic<bool> bothButtons{false};
    std::atomic<bool> done{false};
    std::wstring text;
    // Polls for the visible box by class and title. The first time it finds the box, it records
    // whether both buttons are shown and what the upper line says, then posts the row's button. It
    // keeps polling until done is set or 10 seconds pass.
    std::thread answerer([&, id = button] {
      testwait::Until([&] {
        HWND box = FindWindowW(L"#32770", L"Orv企业安全云-安装");
        if (box && !seen && IsWindowVisible(box)) {
          seen = true;
          bothButtons = IsWindowVisible(GetDlgItem(box, IDC_BOX_OK)) &&
                        IsWindowVisible(GetDlgItem(box, IDC_BOX_CANCEL));
          wchar_t buffer[256] = {};
          GetWindowTextW(GetDlgItem(box, IDC_BOX_UPPER_LINE), buffer, 256);
          text = buffer;
          PostMessageW(box, WM_COMMAND, id, 0);
        }
        return done.load();
      }, 10000);
    });
    // ShowConfirm blocks this thread until the posted command ends the box.
    const int shown = CBoxStartupMessages::Default().ShowConfirm(kStrTempFolderRepairAsk);
    // Set only after the box has returned, which stops the answerer's polling.
    done = true;
    answerer.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(bothButtons);
    EXPECT_EQ(text, LoadResourceString(kStrTempFolderRepairAsk));
    EXPECT_EQ(shown, answer) << "button " << button;
  }
}

}  // namespace
