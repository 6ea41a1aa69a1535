/*
 * Tests the scrolling arithmetic and CScrollWindow, a list of check boxes built from an
 * IFeatureItems store. VerticalBar decides whether a bar is needed. AfterScroll and AfterWheel
 * turn bar codes and wheel turns into positions clamped to Highest, and the window applies them by
 * moving its rows. Rebuild replaces all rows from the store and reports the size of the unticked
 * features to the parent. A click flips the stored state and the label, and the command still
 * reaches the page.
 */
#include "controls/ScrollWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controls/ScrollArithmetic.h"
#include "resources/Codes.h"
#include "tests/controls/TestPage.h"
#include "tests/skin/Canvas.h"
#include "tests/support/MessageWindow.h"

namespace {

using controlstest::CTestPage;
using controlstest::RectInParent;

TEST(ScrollArithmetic, BarOnlyWhenTheRowsDoNotFit) {
  struct Case {
    int content;
    int client;
    bool enabled;
    bool shown;
    int maximum;
    int page;
  };
  // Content is the bottom of the last row. The bar shows only when the content exceeds the client
  // height and scrolling is on; for 174 over 120 the page is 60 and the maximum 114.
  const Case cases[] = {
      {84, 120, true, false, 0, 0},     // three rows
      {120, 120, true, false, 0, 0},    // exactly full
      {174, 120, true, true, 114, 60},  // six rows: half a list of room below
      {174, 120, false, false, 0, 0},   // scrolling turned off
  };
  for (const Case& c : cases) {
    const scrolling::Bar bar = scrolling::VerticalBar(c.content, c.client, c.enabled);
    EXPECT_EQ(bar.shown, c.shown) << c.content;
    EXPECT_EQ(bar.range.maximum, c.maximum) << c.content;
    EXPECT_EQ(bar.range.page, c.page) << c.content;
  }
}

TEST(ScrollArithmetic, EveryRequestStaysWithinTheRange) {
  const scrolling::Range range = {0, 114, 60};  // six rows; highest 55
  // The highest position is the maximum minus the page plus one: 114 - 60 + 1 = 55.
  EXPECT_EQ(scrolling::Highest(range), 55);
  EXPECT_EQ(scrolling::Highest(scrolling::Range{}), 0) << "no bar, no scrolling";
  struct Case {
    int code;
    int position;
    int thumb;
    int after;
  };
  // Line steps move by one and page steps by the page of 60, and every result is clamped to 0..55.
  // So -5 + 60 = 55, 10 - 60 clamps to 0, and a thumb at 99 clamps to 55.
  const Case cases[] = {
      {SB_LINEUP, 0, 0, 0},         {SB_LINEUP, 10, 0, 9},
      {SB_LINEDOWN, 10, 0, 11},     {SB_LINEDOWN, 55, 0, 55},
      {SB_PAGEUP, 10, 0, 0},        {SB_PAGEDOWN, 10, 0, 55},
      {SB_PAGEDOWN, -5, 0, 55},     {SB_THUMBTRACK, 0, 30, 30},
      {SB_THUMBPOSITION, 0, 99, 55}, {SB_TOP, 40, 0, 0},
      {SB_BOTTOM, 0, 0, 55},        {SB_ENDSCROLL, 12, 0, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrolling::AfterScroll(c.code, c.position, c.thumb, range), c.after)
        << "code " << c.code << " from " << c.position;
  }
  // One wheel notch moves 20 pixels: up from 10 gives 0 after clamping, and down gives 30. With no
  // range the position stays 0.
  EXPECT_EQ(scrolling::AfterWheel(10, WHEEL_DELTA, range), 0) << "not -10";
  EXPECT_EQ(scrolling::AfterWheel(10, -WHEEL_DELTA, range), 30);
  EXPECT_EQ(scrolling::AfterWheel(50, -WHEEL_DELTA, range), 55);
  EXPECT_EQ(scrolling::AfterWheel(0, -WHEEL_DELTA, scrolling::Range{}), 0);
}

// A store of |count| features; feature i is ticked unless listed clear,
// and weighs 100 x (i + 1).
class CFakeFeatures : public IFeatureItems {
 public:
  // Control ids are the keys: first-group boxes start at kFeatureCheckBoxFirstId and second-group
  // ones at kFeatureSecondFirstId.
  CFakeFeatures(int count, std::vector<int> clear, int secondCount = 0)
      : count_(count), secondCount_(secondCount) {
    for (int i = 0; i < count; ++i) checked[kFeatureCheckBoxFirstId + i] = true;
    for (int i : clear) checked[kFeatureCheckBoxFirstId + i] = false;
    for (int j = 0; j < secondCount; ++j) checked[kFeatureSecondFirstId + j] = true;
  }
  int Count() const override { return count_; }
  int ImageId(int row) const override { return 9000 + row; }  // missing: the stand-in
  // Each request is logged, so a test can see which label was rebuilt.
  CStringItem Text(int row, bool on) const override {
    texts.emplace_back(row, on);
    return CStringItem{(on ? L"on " : L"off ") + std::to_wstring(row), 0, 0};
  }
  UINT Size(int row) const override { return 100u * static_cast<UINT>(row + 1); }
  int SecondCount() const override { return secondCount_; }
  // at() throws std::out_of_range for an id that was never added, so only ids the store holds may
  // be asked for.
  bool IsChecked(int id) const override { return checked.at(id); }
  void SetChecked(int id, bool on) override { checked.at(id) = on; }

  std::map<int, bool> checked;
  mutable std::vector<std::pair<int, bool>> texts;

 private:
  int count_;
  int secondCount_;
};

struct ListOnPage {
  CTestPage page{RECT{0, 0, 500, 200}};
  CScrollWindow list;

  ListOnPage() {
    skintest::Graphics();
    // The requested size is not kept: the panel takes its own size, 415x120, at the given corner.
    list.Create(page.Hwnd(), RECT{40, 30, 140, 80}, 1090);
  }
  bool BarVisible() const {
    return (GetWindowLongW(list.Hwnd(), GWL_STYLE) & WS_VSCROLL) != 0;
  }
  // Row boxes are children of the list, with ids counting up from kFeatureCheckBoxFirstId.
  HWND Box(int row) const { return GetDlgItem(list.Hwnd(), kFeatureCheckBoxFirstId + row); }
  bool Ticked(int row) const {
    return SendMessageW(Box(row), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
};

TEST(ScrollWindow, RowsFromTheStoreWithTheirStatesAndTheSizeLeftOut) {
  ListOnPage on;
  ASSERT_NE(on.list.Hwnd(), nullptr);
  wchar_t className[32] = {};
  GetClassNameW(on.list.Hwnd(), className, 32);
  EXPECT_STREQ(className, L"CustomContrlList");
  EXPECT_EQ(controlstest::Text(RectInParent(on.list.Hwnd())), "40,30,455,150")
      << "the panel's size";

  CFakeFeatures three(3, {1});
  // The size reported is that of the unticked rows; only row 1 is unticked, and it weighs 200.
  on.list.Rebuild(&three);
  ASSERT_EQ(on.page.Of(kMsgFeatureListSize).size(), 1u);
  EXPECT_EQ(on.page.Of(kMsgFeatureListSize)[0].wParam, 200u);
  EXPECT_TRUE(on.Ticked(0));
  EXPECT_FALSE(on.Ticked(1));
  EXPECT_TRUE(on.Ticked(2));
  // Rows are 30 pixels apart starting at 8, so row 2 sits at 68 and its 16 pixel box ends at 84.
  // The last row's bottom is the content height: 84 for three rows and 174 for six.
  EXPECT_EQ(controlstest::Text(RectInParent(on.Box(2))), "0,68,16,84");
  EXPECT_FALSE(on.BarVisible()) << "three rows fit";

  CFakeFeatures six(6, {0, 5});
  on.list.Rebuild(&six);
  // Rows 0 and 5 are unticked: 100 + 600 = 700.
  EXPECT_EQ(on.page.Of(kMsgFeatureListSize).back().wParam, 700u);
  EXPECT_NE(on.Box(5), nullptr);
  EXPECT_TRUE(on.BarVisible()) << "six rows do not";

  CFakeFeatures two(2, {});
  on.list.Rebuild(&two);
  // Rebuilding removes the old rows, and with every row ticked nothing is left out.
  EXPECT_EQ(on.Box(2), nullptr) << "the old rows are gone";
  EXPECT_EQ(on.page.Of(kMsgFeatureListSize).back().wParam, 0u);
  EXPECT_FALSE(on.BarVisible());
}

TEST(ScrollWindow, ScrollBarAndWheelMoveTheRowsWithinTheRange) {
  ListOnPage on;
  CFakeFeatures six(6, {});
  on.list.Rebuild(&six);
  // Thumb tracking to 10 moves every row up by 10 pixels.
  SendMessageW(on.list.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0);
  EXPECT_EQ(on.list.ScrollPosition(), 10);
  EXPECT_EQ(GetScrollPos(on.list.Hwnd(), SB_VERT), 10);
  EXPECT_EQ(RectInParent(on.Box(1)).top, 38 - 10);

  SendMessageW(on.list.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(on.list.ScrollPosition(), 0) << "a notch up from 10 stops at the top";
  EXPECT_EQ(RectInParent(on.Box(1)).top, 38);

  SendMessageW(on.list.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  // SB_BOTTOM goes to 55, and a notch down from there stays at 55, so row 5 sits at 158 - 55.
  SendMessageW(on.list.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(on.list.ScrollPosition(), 55);
  EXPECT_EQ(RectInParent(on.Box(5)).top, 158 - 55);
}

TEST(ScrollWindow, WheelAnywhereOnTheThreadScrollsTheListUnderTheCursor) {
  ListOnPage on;
  CFakeFeatures six(6, {});
  on.list.Rebuild(&six);
  RECT list = {};
  GetWindowRect(on.list.Hwnd(), &list);
  struct Case {
    POINT cursor;
    int position;
  };
  // The cases run in order on the same list. The first notch, inside the list, scrolls to 20 and
  // the list consumes the message. Outside, the page gets the message and the 20 from before
  // remains.
  const Case cases[] = {
      {{list.left + 20, list.top + 20}, 20},
      {{list.right + 20, list.top + 20}, 20},  // outside: the page's own wheel
  };
  for (const Case& c : cases) {
    SetCursorPos(c.cursor.x, c.cursor.y);
    on.page.received.clear();
    PostMessageW(on.page.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                 MAKELPARAM(c.cursor.x, c.cursor.y));
    PumpMessagesUntil([] { return false; }, 100);
    EXPECT_EQ(on.list.ScrollPosition(), c.position) << c.cursor.x;
    EXPECT_EQ(on.page.Of(WM_MOUSEWHEEL).empty(), c.cursor.x < list.right) << "consumed";
  }
}

TEST(ScrollWindow, ClickFlipsTheStoredStateAndLabelAndReachesThePage) {
  ListOnPage on;
  CFakeFeatures store(3, {}, 2);
  on.list.Rebuild(&store);
  store.texts.clear();
  on.page.received.clear();

  // The click flips only the stored state, the box and its label; Text is asked once, for row 1
  // unticked.
  SendMessageW(on.Box(1), BM_CLICK, 0, 0);
  EXPECT_FALSE(store.checked[kFeatureCheckBoxFirstId + 1]);
  EXPECT_FALSE(on.Ticked(1));
  EXPECT_EQ(store.texts, (std::vector<std::pair<int, bool>>{{1, false}}));
  ASSERT_EQ(on.page.Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(LOWORD(on.page.Of(WM_COMMAND)[0].wParam), kFeatureCheckBoxFirstId + 1);

  const WPARAM second = MAKEWPARAM(kFeatureSecondFirstId + 1, BN_CLICKED);
  // A second-group command flips its stored state and returns whatever the page answered.
  EXPECT_EQ(SendMessageW(on.list.Hwnd(), WM_COMMAND, second, 0), controlstest::kCommandAnswer);
  EXPECT_FALSE(store.checked[kFeatureSecondFirstId + 1]);
  const WPARAM beyond = MAKEWPARAM(kFeatureSecondFirstId + 2, BN_CLICKED);
  // An id past the second group's count has no entry, and the count check shows that none is
  // created.
  SendMessageW(on.list.Hwnd(), WM_COMMAND, beyond, 0);
  EXPECT_EQ(store.checked.count(kFeatureSecondFirstId + 2), 0u) << "no entry there";
  // One click and two commands were sent, and each was passed on to the page.
  EXPECT_EQ(on.page.Of(WM_COMMAND).size(), 3u) << "every command reaches the page";
}

}  // namespace
