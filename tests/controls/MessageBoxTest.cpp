/*
 * Tests the text split and the skinned message box. SplitMessageText divides a message into an
 * upper and a lower part. ShowMessage and ShowConfirm are modal, so ShowAndAnswer runs them on the
 * test thread while a second thread finds the dialog by its caption, records its buttons and posts
 * the answer. The last test checks that silent mode answers a confirmation without showing
 * anything.
 */
#include "controls/MessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "config/CommandParser.h"
#include "resources/Codes.h"
#include "resources/ControlIds.h"
#include "resources/StringTable.h"
#include "tests/skin/Canvas.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestWait.h"

namespace {

using skintest::Graphics;

TEST(MessageBoxText, SplitAtLineFeeds) {
  struct Case {
    const wchar_t* text;
    const wchar_t* upper;
    const wchar_t* lower;
  };
  const Case cases[] = {
      {L"一行", L"一行", L""},
      {L"上\n下", L"上", L"下"},
      {L"上\r\n\r\n下", L"上", L"下"},  // two paragraphs: the second below
      {L"上\n", L"上", L""},
      {L"\n下", L"\n下", L""},             // a line feed first is no split
      {L"上\n中\n下", L"上", L"下"},
      {L"上\n\n下", L"上", L"\n下"},       // the second line feed at 0 is kept
  };
  // The split is at the first line feed past position 0, dropping a carriage return before it. The
  // rest is split the same way and only what follows its line feed is kept. So from upper, middle
  // and lower lines the rest is middle plus lower and only lower remains, while a rest that starts
  // with a line feed is kept whole.
  for (const Case& c : cases) {
    const MessageLines lines = SplitMessageText(c.text);
    EXPECT_EQ(lines.upper, c.upper) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(lines.lower, c.lower) << testing::PrintToString(std::wstring(c.text));
  }
}

// What a box looked like while it was shown, and how it was answered.
struct Seen {
  bool shown = false;
  bool okVisible = false;
  bool cancelVisible = false;
  std::wstring okText;
  std::wstring cancelText;
};

// Runs |show| on this thread while another finds the box and answers it by
// posting |message| (wParam, lParam). Under Wine without a window manager
// each box takes about two seconds to end: an active window's end waits.
int ShowAndAnswer(const std::function<int()>& show, UINT message, WPARAM wParam, Seen* seen) {
  std::atomic<bool> done{false};
  // The thread captures locals by reference; the join below keeps them alive until the thread
  // ends.
  std::thread answerer([&] {
    const std::wstring caption = LoadResourceString(kStrMessageCaption);
    HWND box = nullptr;
    // The box is found by the standard dialog class and the resource caption, waiting up to ten
    // seconds for it to become visible.
    testwait::Until([&] {
      box = FindWindowW(L"#32770", caption.c_str());
      return box != nullptr && IsWindowVisible(box);
    }, 10000);
    if (!box) return;
    seen->shown = true;
    wchar_t text[64] = {};
    // Button states and texts are read before the answer is posted, while the box is still up.
    const HWND ok = GetDlgItem(box, IDC_BOX_OK), cancel = GetDlgItem(box, IDC_BOX_CANCEL);
    seen->okVisible = IsWindowVisible(ok) != FALSE;
    seen->cancelVisible = IsWindowVisible(cancel) != FALSE;
    GetWindowTextW(ok, text, 64);
    seen->okText = text;
    GetWindowTextW(cancel, text, 64);
    seen->cancelText = text;
    PostMessageW(box, message, wParam, 0);
  });
  // The box runs its own modal loop here and returns once the posted message ends it.
  const int answer = show();
  answerer.join();
  return answer;
}

TEST(SkinnedMessageBox, EachWayOutHasItsAnswer) {
  Graphics();
  struct Case {
    UINT message;
    WPARAM wParam;
    int answer;
  };
  // Only the OK and Cancel buttons give their own answers; the close button, WM_CLOSE, Escape and
  // Alt+F4 all give kBoxClosed.
  const Case cases[] = {
      {WM_COMMAND, IDC_BOX_OK, kBoxOk},       {WM_COMMAND, IDC_BOX_CANCEL, kBoxCancel},
      {WM_COMMAND, IDC_BOX_CLOSE, kBoxClosed}, {WM_CLOSE, 0, kBoxClosed},
      {WM_COMMAND, IDCANCEL, kBoxClosed},      // Escape
      {WM_SYSCOMMAND, SC_CLOSE, kBoxClosed},   // Alt+F4
  };
  for (const Case& c : cases) {
    Seen seen;
    EXPECT_EQ(ShowAndAnswer([] { return ShowMessage(kStrEngineLoadFailed); }, c.message, c.wParam,
                            &seen),
              c.answer)
        << c.message << " " << c.wParam;
    EXPECT_TRUE(seen.shown);
  }
}

TEST(SkinnedMessageBox, MessageKeepsBothButtonsWithTheirTexts) {
  Graphics();
  Seen seen;
  ShowAndAnswer([] { return ShowMessage(kStrEngineLoadFailed); }, WM_COMMAND, IDC_BOX_OK, &seen);
  EXPECT_TRUE(seen.okVisible);
  EXPECT_TRUE(seen.cancelVisible);
  // ShowMessage shows both buttons with their default texts.
  EXPECT_EQ(seen.okText, L"确定");
  EXPECT_EQ(seen.cancelText, L"取消");
}

TEST(SkinnedMessageBox, ConfirmHidesTheButtonWithoutText) {
  Graphics();
  Seen seen;
  EXPECT_EQ(ShowAndAnswer([] { return ShowConfirm(L"问", L"", L"退出"); }, WM_COMMAND,
                          IDC_BOX_CANCEL, &seen),
            kBoxCancel);
  // An empty text hides its button: here OK is hidden, and Cancel shows the text it was given.
  EXPECT_FALSE(seen.okVisible);
  EXPECT_TRUE(seen.cancelVisible);
  EXPECT_EQ(seen.cancelText, L"退出");

  // The same Seen is reused; the answering thread rewrites every field it checks.
  EXPECT_EQ(ShowAndAnswer([] { return ShowConfirm(L"问", L"访问官方网站", L""); }, WM_COMMAND,
                          IDOK, &seen),  // Enter
            kBoxOk);
  EXPECT_TRUE(seen.okVisible);
  EXPECT_FALSE(seen.cancelVisible);
  EXPECT_EQ(seen.okText, L"访问官方网站");
}

TEST(SkinnedMessageBox, SilentConfirmAnswersCancelWithoutABox) {
  CCommandParser silent;
  silent.Parse(L"\"OrvEntInstaller.exe\" /S");
  // Makes the silent parser the global one for the rest of the test.
  CScopedValue parser(CCommandParser::Global(), silent);
  ASSERT_TRUE(CCommandParser::IsSilent());
  const DWORD before = GetTickCount();
  EXPECT_EQ(ShowConfirm(L"问", L"访问官方网站", L"退出"), kBoxCancel);
  // The answer comes in under a second and no box with the caption exists, so no window was shown.
  EXPECT_LT(GetTickCount() - before, 1000u);
  EXPECT_EQ(FindWindowW(L"#32770", LoadResourceString(kStrMessageCaption).c_str()), nullptr);
}

}  // namespace
