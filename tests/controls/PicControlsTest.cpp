/*
 * Tests the picture controls that subclass standard windows: CPicButton, CPicStatic,
 * CPicProgressCtrl and CBkgEdit. Pure helpers such as FaceFrame, FilledWidth, NextShinePosition
 * and EditRect are checked with tables. The controls themselves are created as children of a
 * CTestPage, which records the messages they send, and Pump dispatches posted ones before the
 * checks. Drawing is checked by sampling pixels on a white canvas.
 */
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include "controls/BkgEdit.h"
#include "controls/PicButton.h"
#include "controls/PicProgressCtrl.h"
#include "controls/PicStatic.h"
#include "resources/Codes.h"
#include "skin/ThemeManager.h"
#include "tests/controls/TestPage.h"
#include "tests/skin/Canvas.h"
#include "tests/support/TestWait.h"

namespace {

using controlstest::CTestPage;
using controlstest::Text;
using namespace skintest;

constexpr unsigned kPngProgressFill = 315;

// Creates a visible child of the page; the id travels in the HMENU argument, as Win32 requires for
// child windows.
HWND Child(const CTestPage& page, const wchar_t* className, DWORD style, const RECT& r,
           int id = 1) {
  return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, page.Hwnd(),
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

SIZE WindowSize(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void Pump() {
  // Dispatches everything pending without waiting, so posted notices reach the page before it is
  // checked.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST(PicButton, FrameOfEachState) {
  struct Case {
    bool enabled, pressed, hover;
    int frames, frame;
  };
  // With four frames, normal is 0, hover 1, pressed 2 and disabled 3. Without a disabled frame, a
  // disabled button shows frame 0, and a one-frame strip shows frame 0 in every state.
  const Case cases[] = {
      {true, false, false, 4, 0},  {true, false, true, 4, 1},  {true, true, true, 4, 2},
      {false, true, true, 4, 3},   {false, false, false, 3, 0},  // no disabled frame
      {true, true, false, 3, 2},   {true, false, true, 1, 0},  {true, true, false, 1, 0},
      {false, false, false, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPicButton::FaceFrame(c.enabled, c.pressed, c.hover, c.frames), c.frame)
        << c.enabled << c.pressed << c.hover << " of " << c.frames;
  }
  EXPECT_EQ(CPicButton::CheckFrame(0, false, false), 0);
  EXPECT_EQ(CPicButton::CheckFrame(1, false, true), 5);
  EXPECT_EQ(CPicButton::CheckFrame(2, true, true), 10);
}

TEST(PicButton, StripSizesTheWindowAndNoFramesChangeNothing) {
  Graphics();
  CTestPage page(RECT{0, 0, 300, 200});
  CPicButton button;
  ASSERT_TRUE(button.SubclassWindow(Child(page, L"BUTTON", BS_PUSHBUTTON, RECT{10, 10, 60, 40})));
  // Zero frames is refused and leaves the window at its original width of 50 pixels.
  EXPECT_FALSE(button.LoadImageStrip(kPngBoxButton, 0));
  EXPECT_EQ(WindowSize(button.Hwnd()).cx, 50);
  // With four frames the window takes the size of one frame, 76x28, keeping its top-left corner at
  // 10,10.
  ASSERT_TRUE(button.LoadImageStrip(kPngBoxButton, 4));
  EXPECT_EQ(WindowSize(button.Hwnd()).cx, 76);
  EXPECT_EQ(WindowSize(button.Hwnd()).cy, 28);
  EXPECT_EQ(Text(controlstest::RectInParent(button.Hwnd())), "10,10,86,38");
}

// The button keeps the standard behaviour: the click reaches the parent and
// the check state is the BUTTON's own.
TEST(PicButton, ClicksAndCheckStateStayTheButtons) {
  Graphics();
  CTestPage page(RECT{0, 0, 300, 200});
  CPicButton box;
  ASSERT_TRUE(box.SubclassWindow(
      Child(page, L"BUTTON", BS_AUTOCHECKBOX, RECT{10, 10, 100, 30}, 1011)));
  box.SetStyle(CPicButton::kCheckBox);
  ASSERT_TRUE(box.LoadCheckImage());
  // BM_CLICK runs the standard click, so BS_AUTOCHECKBOX toggles its own check and the parent gets
  // BN_CLICKED with id 1011.
  SendMessageW(box.Hwnd(), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(SendMessageW(box.Hwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
  bool clicked = false;
  for (const auto& r : page.Of(WM_COMMAND)) {
    clicked |= LOWORD(r.wParam) == 1011 && HIWORD(r.wParam) == BN_CLICKED;
  }
  EXPECT_TRUE(clicked);
}

TEST(PicButton, HoverIsToldOnlyWhileEnabledAndLeavingAlways) {
  Graphics();
  CTestPage page(RECT{0, 0, 300, 200});
  CPicButton button;
  ASSERT_TRUE(button.SubclassWindow(Child(page, L"BUTTON", BS_PUSHBUTTON, RECT{10, 10, 60, 40})));
  button.SetNotifyWindow(page.Hwnd());
  const auto hovers = [&] { return page.Of(kMsgPictureButtonHover); };

  SendMessageW(button.Hwnd(), WM_MOUSEHOVER, 0, 0);
  Pump();
  ASSERT_EQ(hovers().size(), 1u);
  // A hover notice carries 1 in the high word for entering and 0 for leaving, and the button
  // handle in lParam.
  EXPECT_EQ(hovers()[0].wParam, MAKEWPARAM(1, 1));
  EXPECT_EQ(hovers()[0].lParam, reinterpret_cast<LPARAM>(button.Hwnd()));

  button.Enable(false);
  // While the button is disabled the hover is not reported but the leave still is, so only one
  // more notice arrives.
  SendMessageW(button.Hwnd(), WM_MOUSEHOVER, 0, 0);
  SendMessageW(button.Hwnd(), WM_MOUSELEAVE, 0, 0);
  Pump();
  ASSERT_EQ(hovers().size(), 2u);
  EXPECT_EQ(hovers()[1].wParam, MAKEWPARAM(1, 0));
}

TEST(PicStatic, TextIsItsOwnAndFitsTheWindow) {
  Graphics();
  CThemeManager::Instance().InitFont();
  CTestPage page(RECT{0, 0, 300, 200});
  CPicStatic label;
  ASSERT_TRUE(label.SubclassWindow(Child(page, L"STATIC", SS_LEFT, RECT{5, 5, 200, 60})));
  label.SetText(L"安装路径：");
  EXPECT_EQ(label.GetText(), L"安装路径：");
  // FitToText shrinks the window to the text and keeps its left edge at 5.
  label.FitToText();
  const SIZE size = WindowSize(label.Hwnd());
  EXPECT_GT(size.cx, 20);
  EXPECT_LT(size.cx, 195);
  EXPECT_LT(size.cy, 55);
  EXPECT_EQ(controlstest::RectInParent(label.Hwnd()).left, 5);
}

TEST(ProgressArithmetic, FillWidthAndShineSteps) {
  // The fill is the width times the share of the range, truncated: 400 x 75 / 100 = 300 and 400 x
  // 0.5 / 100 = 2. An empty range, 7 to 7, fills nothing.
  EXPECT_EQ(progressbar::FilledWidth(400, 75.0f, 0, 100), 300);
  EXPECT_EQ(progressbar::FilledWidth(400, 0.5f, 0, 100), 2);  // truncated
  EXPECT_EQ(progressbar::FilledWidth(400, 50.0f, 7, 7), 0);
  struct Case {
    int shine, target;
    bool hidden;
    int next;
  };
  // A visible shine steps 6 pixels and stops at the target; from the target it restarts at -3 and
  // steps to 3. A hidden shine does not move, except that at the target it goes back to -3.
  const Case cases[] = {
      {0, 100, false, 6},   {97, 100, false, 100}, {100, 100, false, 3},  // restarts at -3
      {100, 100, true, -3}, {40, 100, true, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressbar::NextShinePosition(c.shine, c.target, c.hidden), c.next)
        << c.shine << " to " << c.target << (c.hidden ? " hidden" : "");
  }
}

// A bar 100 pixels wide with range 0..100: the position is the fill width.
class ProgressFill : public ::testing::Test {
 protected:
  // The progress class must be registered through InitCommonControlsEx before the bar is created.
  void SetUp() override {
    Graphics();
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    const HWND bar = Child(page_, PROGRESS_CLASSW, 0, RECT{0, 0, 100, 11});
    ASSERT_NE(bar, nullptr);
    // A range of 0..100 on a 100 pixel bar makes each position unit one pixel of fill.
    SendMessageW(bar, PBM_SETRANGE32, 0, 100);
    ASSERT_TRUE(progress_.SubclassWindow(bar));
    ASSERT_TRUE(progress_.Fill().LoadFromResource(kPngProgressFill, L"PNG"));
  }
  // Whether anything was drawn at column |x| of a white canvas.
  bool DrawnAt(float position, int x) {
    progress_.SetPos(position);
    CCanvas canvas(100, 11, kWhite);
    // Only row 5, the middle of the 11 pixel bar, is sampled.
    progress_.Draw(canvas.Dc(), RECT{0, 0, 100, 11});
    return canvas.Pixel(x, 5) != kWhite;
  }
  CTestPage page_{RECT{0, 0, 200, 100}};
  CPicProgressCtrl progress_;
};

TEST_F(ProgressFill, NothingBelowTenPixelsAndNoShineUpTo34) {
  // Position 9 fills 9 pixels, too few to draw. Position 10 draws exactly ten columns, so column
  // 12 stays white.
  EXPECT_FALSE(DrawnAt(9.0f, 2));
  EXPECT_TRUE(DrawnAt(10.0f, 2));
  EXPECT_FALSE(DrawnAt(10.0f, 12));
  // Up to 34 pixels the fill is drawn with the shine hidden; from 35 pixels the shine is shown.
  EXPECT_TRUE(DrawnAt(34.0f, 30));
  EXPECT_TRUE(progress_.ShineHidden());
  EXPECT_FALSE(DrawnAt(34.0f, 36));
  EXPECT_TRUE(DrawnAt(35.0f, 30));
  EXPECT_FALSE(progress_.ShineHidden());
}

TEST_F(ProgressFill, AnEmptyRangeDrawsNoFill) {
  // A range of 50 to 50 gives no fill whatever the position.
  SendMessageW(progress_.Hwnd(), PBM_SETRANGE32, 50, 50);
  EXPECT_FALSE(DrawnAt(50.0f, 20));
}

TEST_F(ProgressFill, ShineTimerStartsWithTheFirstPaintOfAPosition) {
  // Painting before any position is set starts no timer; the first paint after SetPos does.
  UpdateWindow(progress_.Hwnd());
  EXPECT_FALSE(progress_.ShineTimerStarted());
  progress_.SetPos(20.0f);
  UpdateWindow(progress_.Hwnd());
  EXPECT_TRUE(progress_.ShineTimerStarted());
}

TEST(BkgEdit, EditSitsInsideTheFrame) {
  // The edit is inset 8 pixels on the left and 4 on the right. The second argument picks top and
  // bottom insets of 6 and 5, or of 7 and 6.
  EXPECT_EQ(Text(CBkgEdit::EditRect(RECT{10, 20, 310, 52}, true)), "18,26,306,47");
  EXPECT_EQ(Text(CBkgEdit::EditRect(RECT{10, 20, 310, 52}, false)), "18,27,306,46");
  CTestPage page(RECT{0, 0, 400, 100});
  Child(page, L"EDIT", 0, RECT{0, 0, 50, 20}, 1045);
  CBkgEdit frame;
  // Attach finds the edit by id in the parent: 1046 does not exist and fails, while 1045 is moved
  // into the frame.
  EXPECT_FALSE(frame.Attach(page.Hwnd(), 1046, RECT{10, 20, 310, 52}));
  EXPECT_TRUE(frame.Attach(page.Hwnd(), 1045, RECT{10, 20, 310, 52}));
  const RECT edit = controlstest::RectInParent(GetDlgItem(page.Hwnd(), 1045));
  EXPECT_EQ(edit.left, 18);
  EXPECT_EQ(edit.right, 306);
}

}  // namespace
