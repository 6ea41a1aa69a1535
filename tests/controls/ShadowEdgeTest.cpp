/*
 * Checks the drop shadow drawn around an owner window at four levels: the geometry helpers that
 * place the ring and slice the shadow picture, the table that decides how the shadow reacts to
 * each owner message, painting the picture's alpha into a ring with a clear hole, and a live
 * shadow window following a CTestPage owner. Owner wires the page's onMessage to OnOwnerMessage,
 * so the shadow sees every message the page receives before the page records it. Create must
 * succeed before Show does anything.
 */
#include "controls/ShadowEdge.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/DeviceContext.h"
#include "common/GdiObject.h"
#include "controls/ShadowEdgeWindow.h"
#include "controls/ShadowGeometry.h"
#include "resources/Codes.h"
#include "skin/Image.h"
#include "tests/controls/TestPage.h"
#include "tests/skin/Canvas.h"
#include "tests/support/MessageWindow.h"

namespace {

using controlstest::CTestPage;
using controlstest::Text;

TEST(ShadowGeometry, RingAroundTheOwnerAndThePictureCutAtTheMargins) {
  // The default margins are 5 left, 3 top, 5 right and 7 bottom. So 100-5=95, 50-3=47, 400+5=405
  // and 250+7=257. A 310 x 210 ring puts the owner at 5..305 by 3..203. The picture splits 5 and 3
  // in from its top-left and 5 and 7 in from its bottom-right (30-5=25, 30-7=23).
  const RECT margins = shadow::kDefaultMargins;
  EXPECT_EQ(Text(shadow::AroundOwner(RECT{100, 50, 400, 250}, margins)), "95,47,405,257");
  EXPECT_EQ(Text(shadow::OwnerHole(SIZE{310, 210}, margins)), "5,3,305,203");
  // The shadow picture (30 x 30) is drawn for exactly these margins.
  EXPECT_EQ(Text(shadow::PictureSplits(SIZE{30, 30}, margins)), "5,3,25,23");
}

TEST(ShadowGeometry, OwnerMessagesItFollows) {
  using shadow::Reaction;
  // Only the flags matter. ReactionTo reads them through the LPARAM pointer for
  // WM_WINDOWPOSCHANGED. A change that neither shows nor hides, like moved, brings no reaction.
  WINDOWPOS shown = {};
  shown.flags = SWP_SHOWWINDOW | SWP_NOMOVE;
  WINDOWPOS hidden = {};
  hidden.flags = SWP_HIDEWINDOW;
  WINDOWPOS moved = {};
  moved.flags = SWP_NOSIZE;
  struct Case {
    UINT message;
    WPARAM wParam;
    const WINDOWPOS* position;
    bool dragFull;
    Reaction reaction;
  };
  // WM_MOVING moves the shadow only when dragFull is true. Maximising hides it just as minimising
  // does. WM_PAINT gets no reaction even with dragFull set.
  const Case cases[] = {
      {WM_MOVE, 0, nullptr, false, Reaction::kMove},
      {WM_MOVING, 0, nullptr, true, Reaction::kMove},
      {WM_MOVING, 0, nullptr, false, Reaction::kNone},
      {WM_SIZE, SIZE_MINIMIZED, nullptr, false, Reaction::kHide},
      {WM_SIZE, SIZE_MAXIMIZED, nullptr, false, Reaction::kHide},
      {WM_SIZE, SIZE_RESTORED, nullptr, false, Reaction::kShow},
      {WM_SHOWWINDOW, TRUE, nullptr, false, Reaction::kShow},
      {WM_SHOWWINDOW, FALSE, nullptr, false, Reaction::kHide},
      {WM_WINDOWPOSCHANGED, 0, &shown, false, Reaction::kShow},
      {WM_WINDOWPOSCHANGED, 0, &hidden, false, Reaction::kHide},
      {WM_WINDOWPOSCHANGED, 0, &moved, false, Reaction::kNone},
      {WM_PAINT, 0, nullptr, true, Reaction::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shadow::ReactionTo(c.message, c.wParam, reinterpret_cast<LPARAM>(c.position),
                                 c.dragFull),
              c.reaction)
        << "message " << c.message << " wParam " << c.wParam;
  }
}

// A 32-bit top-down picture whose alpha channel can be read.
class CAlphaPicture {
 public:
  // A memory DC with a 32-bit DIB section selected, so GDI drawing into Dc() lands in memory the
  // test reads through bits_. The negative height makes rows top-down, so pixel (x, y) is bits_[y
  // * width_ + x].
  CAlphaPicture(int width, int height) : dc_(CreateCompatibleDC(nullptr)), width_(width) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<const uint32_t*>(bits);
    previous_ = SelectObject(dc_.Get(), bitmap_.Get());
  }
  // Puts the original bitmap back before the members go. Otherwise bitmap_, which is destroyed
  // before dc_, would still be selected into the DC when it is deleted.
  ~CAlphaPicture() { SelectObject(dc_.Get(), previous_); }
  HDC Dc() const { return dc_.Get(); }
  int Alpha(int x, int y) const {
    // GDI may batch drawing calls, and flushing makes them reach the bits before the read. Alpha
    // is the top byte of each pixel, 0..255.
    GdiFlush();
    return static_cast<int>(bits_[y * width_ + x] >> 24);
  }

 private:
  CCreatedDc dc_;
  CGdiObject<HBITMAP> bitmap_;
  HGDIOBJ previous_ = nullptr;
  const uint32_t* bits_ = nullptr;
  int width_;
};

TEST(ShadowEdge, PaintsTheBorderWithItsAlphaAndLeavesTheOwnersPlaceClear) {
  skintest::Graphics();
  CImage picture;
  ASSERT_TRUE(picture.LoadFromResource(kPngWindowShadow, L"PNG"));
  // On a 110 x 70 canvas the margins 5,3,5,7 leave the owner's place at x 5..104 and y 3..62.
  CAlphaPicture shadow(110, 70);
  CShadowEdgeWindow::PaintShadow(shadow.Dc(), SIZE{110, 70}, picture.GetBitmap(),
                                 shadow::kDefaultMargins);
  // Darkest next to the owner, fading outwards; nothing where the owner is.
  EXPECT_GT(shadow.Alpha(4, 35), 60);
  // (4,35) is the left margin's innermost column and (0,35) its outermost.
  EXPECT_LT(shadow.Alpha(0, 35), shadow.Alpha(4, 35));
  EXPECT_GT(shadow.Alpha(55, 68), 0) << "bottom edge, stretched";
  EXPECT_GT(shadow.Alpha(107, 66), 0) << "bottom-right corner";
  // (55,35) is the middle of the hole. (5,3) and (104,62) are the hole's first and last pixels,
  // each one step inside the margins.
  EXPECT_EQ(shadow.Alpha(55, 35), 0);
  EXPECT_EQ(shadow.Alpha(5, 3), 0);
  EXPECT_EQ(shadow.Alpha(104, 62), 0);
}

// A 300 x 200 page at (100,50) whose every message is passed to the shadow's OnOwnerMessage. The
// LRESULT it fills is discarded, because the page answers for itself.
struct Owner {
  CTestPage page{RECT{100, 50, 400, 250}};
  CImage picture;
  ShadowEdgePtr shadow = CreateShadowEdge();

  Owner() {
    skintest::Graphics();
    picture.LoadFromResource(kPngWindowShadow, L"PNG");
    page.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
      LRESULT ignored = 0;
      shadow->OnOwnerMessage(page.Hwnd(), message, wParam, lParam, &ignored);
    };
  }
  // Cleared first because the shadow member is destroyed before the page. Destroying the page
  // sends messages that the lambda would otherwise hand to a released shadow.
  ~Owner() { page.onMessage = nullptr; }
};

RECT WindowRect(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}

TEST(ShadowEdge, OneLayeredDisabledRingPerShadow) {
  Owner owner;
  ASSERT_TRUE(owner.picture.IsLoaded());
  // Without a picture Create refuses and returns nullptr, and Show reports false while there is no
  // window.
  EXPECT_EQ(owner.shadow->Create(owner.page.Hwnd(), nullptr, nullptr, false), nullptr)
      << "no picture";
  EXPECT_FALSE(owner.shadow->Show(true)) << "no window yet";
  const HWND window = owner.shadow->Create(owner.page.Hwnd(), nullptr,
                                           owner.picture.GetBitmap(), false);
  ASSERT_NE(window, nullptr);
  // A second Create on the same object returns nullptr instead of making another window.
  EXPECT_EQ(owner.shadow->Create(owner.page.Hwnd(), nullptr, owner.picture.GetBitmap(), false),
            nullptr);
  EXPECT_TRUE(IsWindow(window)) << "the first shadow stays";

  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  EXPECT_STREQ(className, L"ShadowEdge");
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner.page.Hwnd());
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_DISABLED);
  const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  // Masking with the pair and comparing against the pair requires both bits to be set.
  EXPECT_EQ(exStyle & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_LAYERED | WS_EX_TOOLWINDOW);

  EXPECT_TRUE(owner.shadow->Show(true));
  EXPECT_TRUE(IsWindowVisible(window));
  // Once shown, the window sits at AroundOwner of the owner's rect.
  EXPECT_EQ(Text(WindowRect(window)), "95,47,405,257");
  const CGdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(GetWindowRgn(window, region.Get()), ERROR);
  // Region points are window-relative. In the 310 x 210 ring, (2,100) is in the left margin and
  // (150,205) in the bottom margin below y 203. (150,100) lies inside the owner's hole, 5..305 by
  // 3..203.
  EXPECT_TRUE(PtInRegion(region.Get(), 2, 100));
  EXPECT_TRUE(PtInRegion(region.Get(), 150, 205));
  EXPECT_FALSE(PtInRegion(region.Get(), 150, 100)) << "the owner's place is not the shadow's";

  // Releasing the object also destroys its window.
  owner.shadow.reset();
  EXPECT_FALSE(IsWindow(window)) << "released with its window";

  // An owner that goes first takes its shadow window along; the object
  // stays usable and is released later.
  ShadowEdgePtr orphan = CreateShadowEdge();
  HWND orphanWindow = nullptr;
  {
    CTestPage shortLived(RECT{10, 10, 110, 60});
    orphanWindow = orphan->Create(shortLived.Hwnd(), nullptr, owner.picture.GetBitmap(), false);
    ASSERT_NE(orphanWindow, nullptr);
  }
  // Destroying an owner destroys the windows it owns. So the orphan's window is gone, and Show
  // then returns false.
  EXPECT_FALSE(IsWindow(orphanWindow));
  EXPECT_FALSE(orphan->Show(true));
}

TEST(ShadowEdge, FollowsItsOwnerThroughMovesAndMinimising) {
  Owner owner;
  const HWND window = owner.shadow->Create(owner.page.Hwnd(), nullptr,
                                           owner.picture.GetBitmap(), false);
  ASSERT_NE(window, nullptr);
  owner.shadow->Show(true);

  SetWindowPos(owner.page.Hwnd(), nullptr, 120, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Moving the owner to (120,60) shifts the ring by the same 20 and 10.
  EXPECT_EQ(Text(WindowRect(window)), "115,57,425,267");

  ShowWindow(owner.page.Hwnd(), SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(window));
  WINDOWPLACEMENT placement = {sizeof(placement)};
  GetWindowPlacement(owner.page.Hwnd(), &placement);
  // The normal position changes while the owner is minimised. The restore below must therefore
  // place the shadow from the owner's new rect, not from where it was before minimising.
  placement.rcNormalPosition = RECT{200, 100, 400, 300};
  placement.showCmd = SW_SHOWMINIMIZED;
  SetWindowPlacement(owner.page.Hwnd(), &placement);
  EXPECT_FALSE(IsWindowVisible(window));

  ShowWindow(owner.page.Hwnd(), SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(Text(WindowRect(owner.page.Hwnd())), "200,100,400,300");
  EXPECT_EQ(Text(WindowRect(window)), "195,97,405,307") << "at the owner's new place";

  ShowWindow(owner.page.Hwnd(), SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(window));
  // SW_SHOWNA shows the owner without activating it, and the shadow comes back with it.
  ShowWindow(owner.page.Hwnd(), SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(window));
}

}  // namespace
