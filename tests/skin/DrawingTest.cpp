/*
 * Draws with the skin layer onto CCanvas memory pictures and reads the result back pixel by pixel.
 * The pictures are the test program's own PNG resources: a four-frame strip, a bordered frame and
 * a palette close-button strip. The tests cover frame-strip index clamping, palette transparency,
 * eight-piece borders, loading a PNG through a temporary file, and GDI+ text alignment and
 * measurement. The Drawing fixture requires GDI+ to be started before any test body runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "skin/GdiplusObjects.h"
#include "skin/Image.h"
#include "skin/Render.h"
#include "tests/skin/Canvas.h"
#include "common/WorkRoot.h"

namespace {

using namespace skintest;

class Drawing : public ::testing::Test {
 protected:
  // An assertion failing in SetUp stops the test before its body, so no drawing is tried without
  // GDI+.
  void SetUp() override { ASSERT_TRUE(Graphics().Started()); }
};

// The 16x4 strip holds four 4x4 frames, drawn stretched into the 20x20 box at (10,10). Index -1 is
// clamped to the first frame (red), and 4 and 7 to the last (yellow).
TEST_F(Drawing, FrameStripClampsTheIndexIntoTheStrip) {
  CImage strip;
  ASSERT_TRUE(strip.LoadFromResource(kPngStrip, L"PNG"));
  ASSERT_EQ(strip.Width(), 16);
  ASSERT_EQ(strip.Height(), 4);
  const struct {
    int index;
    COLORREF colour;
  } cases[] = {{-1, kRed}, {0, kRed}, {1, kGreen}, {2, kBlue}, {3, kYellow}, {4, kYellow},
               {7, kYellow}};
  for (const auto& c : cases) {
    CCanvas canvas(40, 40, kWhite);
    CRender::DrawFrameStrip(10, 10, canvas.Dc(), 20, 20, strip, 4, c.index);
    // (20,20) is the middle of the box and (5,5) lies outside it.
    EXPECT_EQ(canvas.Pixel(20, 20), c.colour) << "index " << c.index;
    EXPECT_EQ(canvas.Pixel(5, 5), kWhite) << "outside the frame, index " << c.index;
  }
  CCanvas canvas(40, 40, kWhite);
  // With a frame count of 0 the canvas must stay untouched.
  CRender::DrawFrameStrip(10, 10, canvas.Dc(), 20, 20, strip, 0, 0);
  EXPECT_EQ(canvas.Pixel(20, 20), kWhite) << "no frames, nothing drawn";
}

// The skin package's pictures are palette PNGs with clear pixels: they
// must reach the screen with their colours and their clear parts.
TEST_F(Drawing, PalettePictureKeepsItsColoursAndClearPixels) {
  // Splitting the 96-pixel strip into 4 frames gives 24-pixel frames: frame 0 goes at x 0 and
  // frame 1 at x 24 on the 48x24 canvas.
  CImage close;
  ASSERT_TRUE(close.LoadFromResource(kPngPaletteStrip, L"PNG"));
  ASSERT_EQ(close.Width(), 96);
  const COLORREF caption = RGB(0x38, 0x73, 0xFA);
  CCanvas canvas(48, 24, caption);
  CRender::DrawFrameStrip(0, 0, canvas.Dc(), 24, 24, close, 4, 0);
  CRender::DrawFrameStrip(24, 0, canvas.Dc(), 24, 24, close, 4, 1);
  // The corner must still show the caption fill, so clear palette pixels let the background
  // through instead of painting over it.
  EXPECT_EQ(canvas.Pixel(0, 0), caption) << "a clear corner of the normal frame";
  EXPECT_EQ(canvas.Pixel(11, 11), kWhite) << "the cross";
  EXPECT_EQ(canvas.Pixel(26, 8), RGB(0xF6, 0x2F, 0x2F)) << "the hover frame's red";
  EXPECT_EQ(canvas.Pixel(36, 11), kWhite) << "the cross on the red";
}

// The 6x6 picture is drawn into the box from 2 to 22 with 2-pixel edges. Its magenta border is
// stretched around the edge, while the centre piece is left undrawn.
TEST_F(Drawing, EightPieceDrawsTheBorderAndLeavesTheCentre) {
  CImage frame;
  ASSERT_TRUE(frame.LoadFromResource(kPngFrame, L"PNG"));
  CCanvas canvas(24, 24, kWhite);
  {
    // The graphics object lives in an inner block so it is released before pixels are read back.
    const gdip::CGraphics graphics = gdip::GraphicsOn(canvas.Dc());
    ASSERT_TRUE(graphics.Valid());
    CRender::DrawEightPiece(frame.GetBitmap(), graphics.Get(), RECT{2, 2, 22, 22},
                            RECT{2, 2, 4, 4});
  }
  for (POINT border : {POINT{2, 2}, POINT{12, 2}, POINT{21, 2}, POINT{2, 12}, POINT{21, 12},
                       POINT{2, 21}, POINT{12, 21}, POINT{21, 21}}) {
    EXPECT_EQ(canvas.Pixel(border.x, border.y), kMagenta) << border.x << "," << border.y;
  }
  // (4,4) and (19,19) lie just inside the 2-pixel border, so with (12,12) they show the centre is
  // not painted; (0,0) is outside the box.
  for (POINT centre : {POINT{12, 12}, POINT{4, 4}, POINT{19, 19}, POINT{0, 0}}) {
    EXPECT_EQ(canvas.Pixel(centre.x, centre.y), kWhite) << centre.x << "," << centre.y;
  }
}

// LoadPngViaFile writes the resource to a temporary file under the work folder and holds it while
// loaded. Unload must delete that file.
TEST_F(Drawing, PngThroughAHeldTemporaryFileDeletedOnUnload) {
  CImage strip;
  ASSERT_TRUE(strip.LoadPngViaFile(kPngStrip));
  EXPECT_EQ(strip.Width(), 16);
  const std::wstring file = strip.TemporaryFile();
  ASSERT_FALSE(file.empty());
  // rfind with position 0 only matches at the start, so this checks that the work folder is a
  // prefix of the path.
  EXPECT_EQ(file.rfind(WorkFolder(), 0), 0u) << std::string(file.begin(), file.end());
  EXPECT_TRUE(FileExists(file));
  // The open asks for write access while allowing every other kind of sharing, so it can only fail
  // because the loaded picture holds the file.
  const CHandle writer(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(writer.Valid()) << "nobody may write the file while the picture is loaded";
  CCanvas canvas(16, 4, kWhite);
  strip.Draw(canvas.Dc(), 0, 0);
  // x 13 falls in the fourth 4-pixel frame (x 12 to 15), which is yellow.
  EXPECT_EQ(canvas.Pixel(13, 2), kYellow);
  strip.Unload();
  EXPECT_FALSE(strip.IsLoaded());
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(strip.LoadFromResource(12345, L"PNG")) << "a missing resource";
}

// The face the text tests draw with; skipped when the prefix lacks it.
bool HasFace(const wchar_t* face) {
  gdip::FontFamily* family = nullptr;
  const bool found = gdip::Call(gdip::Api().GdipCreateFontFamilyFromName, face, nullptr,
                                &family) == gdip::kOk;
  // The family is released whenever one was made, even if the call did not report success.
  if (family) gdip::Call(gdip::Api().GdipDeleteFontFamily, family);
  return found;
}

// The first and last column with any non-white pixel; {-1, -1} when none.
std::pair<int, int> InkColumns(const CCanvas& canvas, int width, int height) {
  // Scans columns left to right and stops each column at its first non-white pixel. The first
  // inked column is kept once, and the last inked column is overwritten each time one is found.
  std::pair<int, int> ink{-1, -1};
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (canvas.Pixel(x, y) == kWhite) continue;
      if (ink.first < 0) ink.first = x;
      ink.second = x;
      break;
    }
  }
  return ink;
}

TEST_F(Drawing, GdiplusTextFollowsItsAlignment) {
  if (!HasFace(L"Tahoma")) GTEST_SKIP() << "Tahoma is not installed";
  TextAttributes attributes;
  attributes.face = L"Tahoma";
  attributes.size = 16;
  attributes.rect = RECT{0, 0, 200, 30};
  attributes.color = kBlack;
  const struct {
    TextAlign align;
    int minLeft;
    int maxRight;
  } cases[] = {{TextAlign::kNear, 0, 60}, {TextAlign::kCentre, 60, 140}, {TextAlign::kFar, 140, 200}};
  for (const auto& c : cases) {
    CCanvas canvas(200, 30, kWhite);
    attributes.align = c.align;
    CRender::DrawTextGdiplus(attributes, canvas.Dc(), L"WWW");
    const auto ink = InkColumns(canvas, 200, 30);
    ASSERT_GE(ink.first, 0) << static_cast<int>(c.align);
    EXPECT_GE(ink.first, c.minLeft) << static_cast<int>(c.align);
    EXPECT_LE(ink.second, c.maxRight) << static_cast<int>(c.align);
  }
}

// MeasureTextGdiplus must equal the box GDI+ reports for the same font and centred line alignment,
// truncated and plus one. For example, a width of 61.7 gives 62.
TEST_F(Drawing, MeasuredTextIsTheTruncatedBoxPlusOne) {
  if (!HasFace(L"Tahoma")) GTEST_SKIP() << "Tahoma is not installed";
  CCanvas canvas(10, 10, kWhite);
  const SIZE size = CRender::MeasureTextGdiplus(L"Tahoma", 13, canvas.Dc(), L"Measure me");
  // The box GDI+ itself reports, asked the same way.
  const gdip::CGraphics graphics = gdip::GraphicsOn(canvas.Dc());
  gdip::FontFamily* family = nullptr;
  gdip::Font* font = nullptr;
  gdip::StringFormat* format = nullptr;
  ASSERT_EQ(gdip::Call(gdip::Api().GdipCreateFontFamilyFromName, L"Tahoma", nullptr, &family), 0);
  const gdip::CFontFamily familyOwner(family);
  ASSERT_EQ(gdip::Call(gdip::Api().GdipCreateFont, family, 13.0f, 0, gdip::kUnitPixel, &font), 0);
  const gdip::CFont fontOwner(font);
  ASSERT_EQ(gdip::Call(gdip::Api().GdipCreateStringFormat, 0, 0, &format), 0);
  const gdip::CStringFormat formatOwner(format);
  gdip::Call(gdip::Api().GdipSetStringFormatLineAlign, format, gdip::kStringAlignmentCenter);
  // A zero layout rectangle sets no bound on the measured text.
  const gdip::RectF layout = {0, 0, 0, 0};
  gdip::RectF box = {0, 0, 0, 0};
  ASSERT_EQ(gdip::Call(gdip::Api().GdipMeasureString, graphics.Get(), L"Measure me", -1, font,
                       &layout, format, &box, nullptr, nullptr),
            0);
  EXPECT_EQ(size.cx, static_cast<LONG>(box.width) + 1) << box.width;
  EXPECT_EQ(size.cy, static_cast<LONG>(box.height) + 1) << box.height;
  EXPECT_GT(size.cx, 1);
}

}  // namespace
