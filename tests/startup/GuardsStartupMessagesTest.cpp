// The system message box standing in for the skinned one.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "config/CommandParser.h"
#include "startup/StartupMessages.h"
#include "resources/StringTable.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestWait.h"

namespace {

struct BoxCall {
  int calls = 0;
  std::wstring text;
  std::wstring caption;
  UINT flags = 0;
  int answer = IDOK;
};
BoxCall g_box;

int WINAPI FakeMessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT flags) {
  ++g_box.calls;
  g_box.text = text;
  g_box.caption = caption;
  g_box.flags = flags;
  return g_box.answer;
}

class SystemStartupMessages : public testing::Test {
 protected:
  void SetUp() override { g_box = BoxCall(); }
  CScopedValue<CCommandParser> switches_{CCommandParser::Global(), CCommandParser()};
};

TEST_F(SystemStartupMessages, ConfirmShowsOkCancelWithCaptionAndIcon) {
  CSystemStartupMessages messages(FakeMessageBox);
  const struct {
    int box;
    int expected;
  } answers[] = {{IDOK, kAnswerOk}, {IDCANCEL, kAnswerCancel}, {0, kAnswerClosed}};
  for (const auto& a : answers) {
    g_box.answer = a.box;
    EXPECT_EQ(messages.ShowConfirm(kStrTempFolderRepairAsk), a.expected) << a.box;
  }
  EXPECT_EQ(g_box.calls, 3);
  EXPECT_EQ(g_box.text, LoadResourceString(kStrTempFolderRepairAsk));
  EXPECT_EQ(g_box.caption, L"Orv企业安全云-安装");
  EXPECT_EQ(g_box.flags, static_cast<UINT>(MB_OKCANCEL | 0x40));
}

TEST_F(SystemStartupMessages, MessageShowsOk) {
  CSystemStartupMessages messages(FakeMessageBox);
  EXPECT_EQ(messages.ShowMessage(kStrTempFolderRepairFailed), kAnswerOk);
  EXPECT_EQ(g_box.text, L"临时文件夹修复失败");
  EXPECT_EQ(g_box.flags, static_cast<UINT>(MB_OK | 0x40));
}

// The temporary-folder boxes end the start-up: a silent run shows them as
// well and takes the user's answer.
TEST_F(SystemStartupMessages, SilentRunShowsTheBoxesAndTakesTheAnswer) {
  CCommandParser::Global().Parse(L"/S");
  ASSERT_TRUE(CCommandParser::IsSilent());
  CSystemStartupMessages messages(FakeMessageBox);
  g_box.answer = IDOK;
  EXPECT_EQ(messages.ShowConfirm(kStrTempFolderRepairAsk), kAnswerOk);
  EXPECT_EQ(g_box.text, LoadResourceString(kStrTempFolderRepairAsk));
  EXPECT_EQ(messages.ShowMessage(kStrTempFolderNotRepaired), kAnswerOk);
  EXPECT_EQ(g_box.text, LoadResourceString(kStrTempFolderNotRepaired));
  EXPECT_EQ(g_box.calls, 2);
}

// The default instance shows the real box in a silent run: it appears and
// is answered.
TEST_F(SystemStartupMessages, SilentRunShowsTheRealBox) {
  CCommandParser::Global().Parse(L"/S");
  std::atomic<bool> seen{false};
  std::atomic<bool> done{false};
  std::thread answerer([&] {
    testwait::Until([&] {
      if (HWND box = FindWindowW(L"#32770", L"Orv企业安全云-安装")) {
        seen = true;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
      return done.load();
    }, 10000);
  });
  const int answer = CSystemStartupMessages::Default().ShowConfirm(kStrTempFolderRepairAsk);
  done = true;
  answerer.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(answer, kAnswerOk);
}

}  // namespace
