/*
 * Tests frame placement and the CAnimatePlayer control, which shows frames cut from a PNG strip.
 * PlaceFrame turns alignment flags and a frame size into a rectangle, and DrawFrame uses it to
 * paint one frame. A created window plays frames on a timer, asks its background owner to draw
 * before each frame and posts kMsgAnimationFinished to the parent. Several tests pump messages so
 * that timer ticks and notices arrive before the checks.
 */
#include "controls/AnimatePlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/FramePlacement.h"
#include "resources/Codes.h"
#include "tests/controls/TestPage.h"
#include "tests/skin/Canvas.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

using controlstest::CTestPage;
using controlstest::Text;
using namespace skintest;

constexpr unsigned kPngButtonHide = 265;  // three frames

TEST(FramePlacement, FlagsAndTheirPrecedence) {
  struct Case {
    int flags;
    const char* placed;
  };
  // Placing a 20x20 frame in 100x60: centring gives (100-20)/2 = 40 and (60-20)/2 = 20, while
  // right and bottom give 80 and 40. Judging by the cases, 0x01, 0x02 and 0x04 act horizontally
  // and 0x08, 0x10 and 0x20 vertically.
  const Case cases[] = {
      {0x00, "0,0,20,20"},      // left and top
      {0x09, "40,20,60,40"},    // centred both ways
      {0x12, "80,40,100,60"},   // right and bottom
      {0x24, "0,0,100,60"},     // stretched both ways
      {0x07, "0,0,100,20"},     // stretching wins over centring and right
      {0x03, "40,0,60,20"},     // centring wins over right
      {0x38, "0,0,20,60"},      // stretching wins vertically too
      {0x18, "0,20,20,40"},     // centring wins over bottom
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(PlaceFrame(RECT{0, 0, 100, 60}, SIZE{20, 20}, c.flags)), c.placed)
        << "flags " << c.flags;
  }
  // Placement is relative to the rectangle's corner: 10 + 40 = 50 and 5 + 20 = 25.
  EXPECT_EQ(Text(PlaceFrame(RECT{10, 5, 110, 65}, SIZE{20, 20}, 0x09)), "50,25,70,45");
}

TEST(AnimatePlayer, DrawsOnlyFramesOfTheStripWhereTheFlagsPlaceThem) {
  Graphics();
  CAnimatePlayer player;  // no window: drawing needs none
  ASSERT_TRUE(player.LoadFromResource(kPngStrip, L"PNG", 4, false, 0));
  player.SetAlign(kFrameCentreH | kFrameCentreV);
  CCanvas canvas(100, 60, kWhite);
  // Each frame of this strip is 4x4 pixels, so centred in 100x60 it covers columns 48 to 51 and
  // rows 28 to 31; the pixels just outside stay white.
  EXPECT_TRUE(player.DrawFrame(canvas.Dc(), RECT{0, 0, 100, 60}, 2));
  EXPECT_EQ(canvas.Pixel(48, 28), kBlue);
  EXPECT_EQ(canvas.Pixel(51, 31), kBlue);
  EXPECT_EQ(canvas.Pixel(47, 28), kWhite);
  EXPECT_EQ(canvas.Pixel(52, 32), kWhite);

  CCanvas untouched(100, 60, kWhite);
  // An index past the last of four frames, or a negative one, is refused before anything is
  // painted, as the sampled pixels confirm.
  for (int index : {4, -1}) {
    EXPECT_FALSE(player.DrawFrame(untouched.Dc(), RECT{0, 0, 100, 60}, index)) << index;
  }
  for (int x = 0; x < 100; x += 4) {
    for (int y = 0; y < 60; y += 4) ASSERT_EQ(untouched.Pixel(x, y), kWhite) << x << "," << y;
  }
  // A player with no strip loaded has nothing to draw.
  EXPECT_FALSE(CAnimatePlayer().DrawFrame(canvas.Dc(), RECT{0, 0, 100, 60}, 0)) << "no strip";
}

// A background owner that notes which frame the player is about to show.
class CFrameRecorder : public IDrawBkg {
 public:
  explicit CFrameRecorder(const CAnimatePlayer& player) : player_(player) {}
  void DrawBkg(HDC, const RECT&) override {
    const int frame = player_.GetCurFrame();
    if (shown.empty() || shown.back() != frame) shown.push_back(frame);
  }
  std::vector<int> shown;  // repeated draws of one frame noted once

 private:
  // Held by reference, so the recorder must not outlive the player it watches.
  const CAnimatePlayer& player_;
};

TEST(AnimatePlayer, OneRunThroughThreeFramesEndsOnTheLastAndTellsTheParentTwice) {
  Graphics();
  CTestPage page(RECT{0, 0, 200, 120});
  CAnimatePlayer player;
  ASSERT_NE(player.Create(page.Hwnd(), RECT{10, 10, 90, 40}, WS_CHILD | WS_VISIBLE), nullptr);
  CFrameRecorder recorder(player);
  player.SetBkgOwner(&recorder);
  // Set before loading, since the load itself starts playback.
  player.SetLoop(false);
  std::vector<int> frameAtNotice;
  page.onMessage = [&](UINT message, WPARAM, LPARAM) {
    if (message == kMsgAnimationFinished) frameAtNotice.push_back(player.GetCurFrame());
  };

  ASSERT_TRUE(player.LoadFromResource(kPngButtonHide, L"PNG", 3, false, 0));
  EXPECT_TRUE(page.Of(kMsgAnimationFinished).empty()) << "it runs: nothing yet";
  // Waits up to five seconds for two notices; both must come while the last frame, 2, is current.
  PumpMessagesUntil([&] { return frameAtNotice.size() >= 2; }, 5000);
  PumpMessagesUntil([] { return false; }, 400);  // a third notice would come now

  EXPECT_EQ(recorder.shown, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(frameAtNotice, (std::vector<int>{2, 2}));
  EXPECT_FALSE(KillTimer(player.Hwnd(), CAnimatePlayer::kTimerId)) << "the timer has stopped";
  // The handler captures locals by reference; clearing it keeps later messages to the page from
  // reaching them after they are gone.
  page.onMessage = nullptr;
}

TEST(AnimatePlayer, StillPictureFromResourceTellsTheParentAtOnceFromFileNever) {
  Graphics();
  CTestPage page(RECT{0, 0, 200, 120});
  testfiles::CTempFolder folder;
  const std::wstring strip = folder.File(L"strip.png");
  {
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kPngStrip), L"PNG");
    // Copies the strip's resource bytes into a file so the same picture can be loaded through
    // PlayFile.
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
    testfiles::Write(strip, testfiles::Bytes(bytes, bytes + SizeofResource(nullptr, found)));
  }
  struct Case {
    const char* what;
    int frames;
    int period;
    bool fromResource;
    size_t notices;
  };
  const Case cases[] = {
      {"one frame from resource", 1, 100, true, 1},
      {"period 0 from resource", 4, 0, true, 1},
      {"one frame from file", 1, 100, false, 0},
      {"period 0 from file", 4, 0, false, 0},
  };
  for (const Case& c : cases) {
    CAnimatePlayer player;
    ASSERT_NE(player.Create(page.Hwnd(), RECT{0, 0, 40, 40}, WS_CHILD | WS_VISIBLE), nullptr);
    page.received.clear();
    // The comma expression sets the period before LoadFromResource runs, while PlayFile takes the
    // period as an argument.
    const bool loaded = c.fromResource
                            ? (player.SetPeriod(c.period),
                               player.LoadFromResource(kPngStrip, L"PNG", c.frames, false, 0))
                            : player.PlayFile(strip, c.frames, c.period, false, 0);
    ASSERT_TRUE(loaded) << c.what;
    // A single frame or period 0 makes a still picture. Loaded from a resource it notifies the
    // parent at once, loaded from a file it never does, and neither leaves a timer running.
    EXPECT_EQ(page.Of(kMsgAnimationFinished).size(), c.notices) << c.what;
    EXPECT_FALSE(KillTimer(player.Hwnd(), CAnimatePlayer::kTimerId)) << c.what << ": no timer";
  }
  CAnimatePlayer player;
  // A missing file fails, yet its path is still kept; an unknown resource id fails too.
  EXPECT_FALSE(player.LoadFromFile(folder.File(L"missing.png"), 4, false));
  EXPECT_EQ(player.GetFilePath(), folder.File(L"missing.png"));
  EXPECT_FALSE(player.LoadFromResource(4711, L"PNG", 4, false, 0));
}

TEST(AnimatePlayer, WindowIsTransparentToTheMouseAndShowsAStrayFrameAsTheFirst) {
  Graphics();
  CTestPage page(RECT{0, 0, 200, 120});
  CAnimatePlayer player;
  EXPECT_FALSE(player.IsReady());
  ASSERT_NE(player.Create(page.Hwnd(), RECT{30, 20, 90, 60}, WS_CHILD | WS_VISIBLE), nullptr);
  RECT inParent = {};
  EXPECT_FALSE(player.GetRectInParent(&inParent)) << "no strip yet";
  player.SetPeriod(0);
  // The true argument resizes the window to one 4x4 frame, keeping its top-left corner at 30,20.
  ASSERT_TRUE(player.LoadFromResource(kPngStrip, L"PNG", 4, true, 0));
  ASSERT_TRUE(player.IsReady());
  ASSERT_TRUE(player.GetRectInParent(&inParent));
  EXPECT_EQ(Text(inParent), "30,20,34,24") << "resized to one frame where it was";
  // Hit testing answers HTTRANSPARENT, so mouse input goes to the window below.
  EXPECT_EQ(SendMessageW(player.Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(32, 22)), HTTRANSPARENT);

  // Frame 7 is outside the four frames, so the player falls back to frame 0 and reports it, and a
  // repaint leaves it there.
  EXPECT_EQ(player.SetCurFrame(7), 0);
  RedrawWindow(player.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(player.GetCurFrame(), 0);
}

}  // namespace
