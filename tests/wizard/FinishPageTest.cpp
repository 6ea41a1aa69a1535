/*
 * Checks the finish page's title and subtitle for three failure results, and which key messages
 * the main dialog swallows. The key cases use real EDIT and BUTTON popup windows, because the
 * verdict for space depends on which window the message is aimed at.
 */
#include "wizard/FinishPage.h"

#include <gtest/gtest.h>

#include "resources/Codes.h"
#include "wizard/MainDialog.h"

namespace {

TEST(FinishPage, TitleAndSubtitleFollowTheResult) {
  struct Case {
    int result;
    const wchar_t* title;
    const wchar_t* subtitle;
  };
  const Case cases[] = {
      {kResultVersionLower, L"无法正常安装", L"您安装的版本比现有的版本低"},
      {kResultDownloadFailed, L"很遗憾！", L"Orv企业安全云下载失败"},
      {kResultInstallFailed, L"很遗憾", L"Orv企业安全云安装失败"},
  };
  for (const Case& c : cases) {
    // The name passed in appears in the download and install subtitles; the lower-version case has
    // fixed text. The download and install titles differ only by the exclamation mark.
    const CFinishPage::Texts texts = CFinishPage::TextsFor(c.result, L"Orv企业安全云");
    EXPECT_EQ(texts.title, c.title) << c.result;
    EXPECT_EQ(texts.subtitle, c.subtitle) << c.result;
  }
}

TEST(MainDialogKeys, EnterEscapeAndSpaceOutsideAnEditAreSwallowed) {
  // Real windows are created because IsSwallowedKey receives only the MSG and has to tell an edit
  // from other controls through its handle.
  const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
  const HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
  struct Case {
    HWND target;
    UINT message;
    WPARAM key;
    bool swallowed;
  };
  // Enter is swallowed even in an edit, space only outside one and other keys never, and key-up
  // messages are never swallowed.
  const Case cases[] = {
      {button, WM_KEYDOWN, VK_RETURN, true}, {edit, WM_KEYDOWN, VK_RETURN, true},
      {button, WM_KEYDOWN, VK_ESCAPE, true}, {button, WM_KEYDOWN, VK_SPACE, true},
      {edit, WM_KEYDOWN, VK_SPACE, false},   {button, WM_KEYDOWN, 'A', false},
      {button, WM_KEYUP, VK_RETURN, false},
  };
  for (const Case& c : cases) {
    // Fills hwnd, message, wParam and lParam; the remaining MSG fields are zero.
    MSG msg = {c.target, c.message, c.key, 0};
    EXPECT_EQ(CMainDlg::IsSwallowedKey(msg), c.swallowed) << c.key << " " << (c.target == edit);
  }
  DestroyWindow(edit);
  DestroyWindow(button);
}

}  // namespace
