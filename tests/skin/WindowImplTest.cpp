#include "skin/WindowImpl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kOuter = WM_APP + 1;  // handled; sends kInner from inside
constexpr UINT kInner = WM_APP + 2;  // left to the window's own procedure

// Handles kOuter (answering 42 after sending kInner to itself) and WM_GETTEXTLENGTH.
class CProbe : public CWindowImpl {
 public:
  std::vector<UINT> seen;
  bool finalMessage = false;

 protected:
  bool ProcessMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override {
    if (message == kOuter) {
      seen.push_back(message);
      inner = SendMessageW(Hwnd(), kInner, 0, 0);
      *result = 42;
      return true;
    }
    if (message == WM_GETTEXTLENGTH) {
      *result = 7;
      return true;
    }
    if (message == kInner) seen.push_back(message);
    return false;
  }
  void OnFinalMessage() override { finalMessage = true; }

 public:
  LRESULT inner = -1;
};

TEST(WindowImpl, SubclassedControlGetsOnlyWhatIsLeftAndItsProcedureBack) {
  const HWND button = CreateWindowExW(0, L"BUTTON", L"abc", WS_POPUP, 0, 0, 50, 20, nullptr,
                                      nullptr, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  const LONG_PTR own = GetWindowLongPtrW(button, GWLP_WNDPROC);
  CProbe probe;
  ASSERT_TRUE(probe.SubclassWindow(button));
  EXPECT_FALSE(CProbe().SubclassWindow(button));  // one driver at a time

  EXPECT_EQ(SendMessageW(button, WM_GETTEXTLENGTH, 0, 0), 7);  // handled here
  // The inner dispatch is left to the button (0 for an unknown message);
  // the outer one keeps its own answer.
  EXPECT_EQ(SendMessageW(button, kOuter, 0, 0), 42);
  EXPECT_EQ(probe.inner, 0);
  EXPECT_EQ(probe.seen, (std::vector<UINT>{kOuter, kInner}));

  EXPECT_EQ(probe.UnsubclassWindow(), button);
  EXPECT_EQ(GetWindowLongPtrW(button, GWLP_WNDPROC), own);
  EXPECT_EQ(SendMessageW(button, WM_GETTEXTLENGTH, 0, 0), 3);  // the button's own answer
  DestroyWindow(button);
}

TEST(WindowImpl, CreatedWindowEndsWithItsFinalMessage) {
  CProbe probe;
  const RECT rect = {0, 0, 40, 30};
  const HWND window = probe.Create(nullptr, rect, WS_POPUP);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(probe.Hwnd(), window);
  EXPECT_EQ(SendMessageW(window, kOuter, 0, 0), 42);
  EXPECT_EQ(probe.inner, 0);  // DefWindowProc's answer
  probe.Detach();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(probe.finalMessage);
  EXPECT_EQ(probe.Hwnd(), nullptr);
}

TEST(WindowImpl, DestroyedSubclassedWindowIsForgotten) {
  const HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
  CProbe probe;
  ASSERT_TRUE(probe.SubclassWindow(button));
  DestroyWindow(button);
  EXPECT_TRUE(probe.finalMessage);
  EXPECT_EQ(probe.Hwnd(), nullptr);
  EXPECT_EQ(probe.UnsubclassWindow(), nullptr);  // nothing left to hand back
}

}  // namespace

namespace {

// Its handler must never run once the object is being destroyed.
class CLoudProbe : public CWindowImpl {
 protected:
  bool ProcessMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override {
    if (message == WM_DESTROY) ++destroyedSeen;
    *result = 0;
    return false;
  }

 public:
  static int destroyedSeen;
};
int CLoudProbe::destroyedSeen = 0;

TEST(WindowImpl, DestroyingTheObjectDestroysItsWindowWithoutCallingIntoIt) {
  HWND window = nullptr;
  {
    CLoudProbe probe;
    window = probe.Create(nullptr, RECT{0, 0, 10, 10}, WS_POPUP);
    ASSERT_NE(window, nullptr);
  }  // no Detach of its own: the base takes the window down
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(CLoudProbe::destroyedSeen, 0);
}

}  // namespace
