/*
 * Tests the skin drawing base on real windows and device contexts. A CMemoryDc is checked to
 * buffer drawing in the target's own coordinates and copy only its rectangle, at the end of its
 * scope. CRecordingWindow routes its window procedure into CWindowRender::HandleRenderMessage
 * through a pointer kept in GWLP_USERDATA, so one redraw shows the order of the four paint passes.
 * The same 80x40 popup at (50,60) gives CSkinWindow the screen rectangle it hands to a background
 * owner. A last test reads the text attributes that result from the style setters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/MemoryDc.h"
#include "skin/SkinWindow.h"
#include "skin/WindowRender.h"
#include "tests/skin/Canvas.h"

namespace {

using namespace skintest;

// The buffer covers (10,10)-(30,30); a fill of the whole 40x40 reaches the target only inside that
// rectangle, and only once the buffer is destroyed.
TEST(MemoryDc, DrawsInTheTargetsCoordinatesAndCopiesOnlyItsRectangle) {
  CCanvas target(40, 40, kWhite);
  {
    const CMemoryDc buffer(target.Dc(), RECT{10, 10, 30, 30});
    ASSERT_NE(buffer.Get(), nullptr);
    const RECT everything = {0, 0, 40, 40};
    const CGdiObject<HBRUSH> red(CreateSolidBrush(kRed));
    FillRect(buffer.Get(), &everything, red.Get());
    SetPixel(buffer.Get(), 15, 15, kBlue);
    EXPECT_EQ(target.Pixel(15, 15), kWhite) << "nothing reaches the target before the end";
  }
  // Leaving the scope destroyed the buffer, which is when its contents were copied to the target.
  EXPECT_EQ(target.Pixel(15, 15), kBlue);
  EXPECT_EQ(target.Pixel(29, 29), kRed);
  EXPECT_EQ(target.Pixel(9, 9), kWhite);
  // RECT right and bottom are exclusive, so (30,30) lies just outside the buffer while (29,29) is
  // its last pixel.
  EXPECT_EQ(target.Pixel(30, 30), kWhite);
}

// A window painted by a CWindowRender that records its passes.
class CRecordingWindow : public CWindowRender {
 public:
  CRecordingWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &CRecordingWindow::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OrvSkinTestWindow";
    // Later tests construct another window; the second registration of the same class name fails,
    // the result is not checked, and creation still uses the class already registered.
    RegisterClassW(&windowClass);
    // Passing this as the creation parameter lets Procedure find the object from WM_NCCREATE on.
    // WS_POPUP has no frame, so the client area is the full 80x40, and (50,60) is the origin the
    // SkinWindow test expects.
    SetHwnd(CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 50, 60, 80,
                            40, nullptr, nullptr, windowClass.hInstance, this));
  }
  ~CRecordingWindow() override { DestroyWindow(window_); }

  HWND GetHwnd() override { return window_; }
  void PaintBegin(HDC, const RECT& rect) override { Record("begin", rect); }
  void PaintBackground(HDC, const RECT& rect) override { Record("background", rect); }
  void PaintContent(HDC, const RECT& rect) override { Record("content", rect); }
  void PaintEnd(HDC, const RECT& rect) override { Record("end", rect); }

  std::vector<std::string> passes;

 private:
  // Keeps only right and bottom of the rectangle; for a client rectangle starting at (0,0) these
  // are width and height, e.g. "begin 80x40".
  void Record(const char* pass, const RECT& rect) {
    passes.push_back(std::string(pass) + " " + std::to_string(rect.right) + "x" +
                     std::to_string(rect.bottom));
  }

  // Messages that arrive before WM_NCCREATE find no pointer in GWLP_USERDATA yet, so self is null
  // and they go straight to DefWindowProcW.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
                                                   reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<CRecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (self && self->HandleRenderMessage(message, wParam, lParam, &result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

TEST(WindowRender, PaintsInFourOrderedPassesAndNeverErases) {
  CRecordingWindow window;
  ASSERT_NE(window.GetHwnd(), nullptr);
  // Creating a visible window can already record passes; clearing keeps only those of the redraw
  // below.
  window.passes.clear();
  // RDW_UPDATENOW paints before RedrawWindow returns, so all passes are recorded by the time of
  // the check.
  RedrawWindow(window.GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(window.passes, (std::vector<std::string>{"begin 80x40", "background 80x40",
                                                     "content 80x40", "end 80x40"}));
  CCanvas canvas(4, 4, kWhite);
  // A non-zero answer to WM_ERASEBKGND tells the system the background is already erased, so
  // nothing is erased underneath the painted passes.
  EXPECT_EQ(SendMessageW(window.GetHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()), 0),
            1);
}

// Stands in for the owner that paints a window's parent background, recording each screen
// rectangle it is asked for.
class CRecordingOwner : public IDrawBkg {
 public:
  void DrawBkg(HDC, const RECT& screenRect) override { asked.push_back(screenRect); }
  std::vector<RECT> asked;
};

// Without an owner DrawParentBkg returns false; with one it passes the window's screen rectangle,
// here (50,60) plus 80x40, giving right 130 and bottom 100.
TEST(SkinWindow, ParentBackgroundOnlyThroughAnOwner) {
  CRecordingWindow window;
  CSkinWindow skin;
  CCanvas canvas(4, 4, kWhite);
  EXPECT_FALSE(skin.DrawParentBkg(canvas.Dc(), window.GetHwnd()));
  CRecordingOwner owner;
  skin.SetBkgOwner(&owner);
  EXPECT_TRUE(skin.DrawParentBkg(canvas.Dc(), window.GetHwnd()));
  ASSERT_EQ(owner.asked.size(), 1u);
  EXPECT_EQ(owner.asked[0].left, 50);
  EXPECT_EQ(owner.asked[0].top, 60);
  EXPECT_EQ(owner.asked[0].right, 130);
  EXPECT_EQ(owner.asked[0].bottom, 100);
}

TEST(SkinWindow, TextStyleTurnsUnderlineAndBoldOff) {
  CSkinWindow skin;
  skin.SetUnderline(true);
  skin.SetBold(true);
  // SetTextStyle(false) clears the underline and bold set just before, while colour and size keep
  // the values the checks below expect.
  skin.SetTextStyle(false);
  const TextAttributes attributes = skin.Attributes(RECT{1, 2, 3, 4}, TextAlign::kFar);
  EXPECT_FALSE(attributes.underline);
  EXPECT_FALSE(attributes.bold);
  EXPECT_FALSE(attributes.verticalCentre);
  EXPECT_EQ(attributes.color, 0x00E39400u);
  EXPECT_EQ(attributes.size, 12);
}

}  // namespace
