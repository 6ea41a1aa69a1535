/*
 * Draws image and text render objects onto CCanvas pictures and checks their pixels and
 * rectangles. Image objects draw a grey placeholder centred in their rectangle when their picture
 * id is not found, and a separator at their top-left. Text objects measure and draw their string.
 * TearDown clears the CCommonImage instance so pictures cached by one test do not carry into the
 * next.
 */
#include <gtest/gtest.h>

#include "skin/CommonFont.h"
#include "skin/CommonImage.h"
#include "skin/ImageRender.h"
#include "skin/TextRender.h"
#include "tests/skin/Canvas.h"

namespace {

using namespace skintest;

// RECT has no equality operator, so all four edges are compared.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class RenderObjects : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Graphics().Started()); }
  void TearDown() override { CCommonImage::Instance().Clear(); }
};

// The placeholder is 6x4 and the box is 20x20 at (10,10). Centring gives a left edge of 10 + (20 -
// 6) / 2 = 17 and a top of 10 + (20 - 4) / 2 = 18. An id of -1 or an empty rectangle draws
// nothing.
TEST_F(RenderObjects, ImageDrawsTheMissingPictureCentredUnlessUnplacedOrWithoutId) {
  const struct {
    int imageId;
    RECT rect;
    bool drawn;
  } cases[] = {
      {7, RECT{10, 10, 30, 30}, true},  // no picture of id 7: PNG 318 (6x4 grey)
      {-1, RECT{10, 10, 30, 30}, false},
      {7, RECT{0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    RenderObjectPtr object = CImageRender::Create();
    // Create returns the base render-object pointer, so the cast is needed to reach SetImageId.
    auto* image = static_cast<CImageRender*>(object.get());
    image->SetImageId(c.imageId);
    object->SetRect(c.rect);
    CCanvas canvas(40, 40, kWhite);
    object->Draw(canvas.Dc(), 0);
    // Centred: x from 17 to 22, y from 18 to 21.
    EXPECT_EQ(canvas.Pixel(17, 18), c.drawn ? kGrey : kWhite) << c.imageId;
    EXPECT_EQ(canvas.Pixel(22, 21), c.drawn ? kGrey : kWhite) << c.imageId;
    EXPECT_EQ(canvas.Pixel(16, 18), kWhite) << c.imageId;
    EXPECT_EQ(canvas.Pixel(17, 22), kWhite) << c.imageId;
  }
}

// The separator is drawn from the rectangle's top-left instead of being centred. Grey runs from
// (3,5) to (8,8), and (9,8) stays white.
TEST_F(RenderObjects, SeparatorAtTheTopLeft) {
  RenderObjectPtr object = CExImageRender::Create();
  ASSERT_TRUE(static_cast<CExImageRender*>(object.get())->LoadSeparator());
  object->SetRect(RECT{3, 5, 30, 30});
  CCanvas canvas(40, 40, kWhite);
  object->Draw(canvas.Dc(), 0);
  EXPECT_EQ(canvas.Pixel(3, 5), kGrey);
  EXPECT_EQ(canvas.Pixel(8, 8), kGrey);
  EXPECT_EQ(canvas.Pixel(9, 8), kWhite);
}

// Measure returns 1 and keeps the old left and top corner. Only with both auto-size and adopt set
// does the object take the measured rectangle as its own.
TEST(TextRender, MeasureAdoptsItsExtentAtTheOldTopLeftWhenAsked) {
  const struct {
    int autoSize;
    int adopt;
    bool adopted;
  } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    RenderObjectPtr object = CTextRender::Create();
    object->SetText(CStringItem{L"Orv 企业安全云", kFontBig, 0});
    object->SetAutoSize(c.autoSize);
    // The 1x1 rectangle shows that the measured extent does not depend on the current size.
    const RECT placed = {10, 20, 11, 21};
    object->SetRect(placed);
    RECT measured = {};
    EXPECT_EQ(object->Measure(&measured, c.adopt), 1);
    EXPECT_EQ(measured.left, 10);
    EXPECT_EQ(measured.top, 20);
    EXPECT_GT(measured.right - measured.left, 20);
    EXPECT_GE(measured.bottom - measured.top, 16);
    RECT now = {};
    object->GetRect(&now);
    EXPECT_TRUE(SameRect(now, c.adopted ? measured : placed)) << c.autoSize << c.adopt;
  }
}

// Centring flags change where text goes but not the extent Measure reports.
TEST(TextRender, AlignmentDoesNotChangeTheExtent) {
  RenderObjectPtr object = CTextRender::Create();
  object->SetText(CStringItem{L"Orv", kFontNormal, 0});
  RECT plain = {};
  object->Measure(&plain, 0);
  static_cast<CTextRender*>(object.get())->SetFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT centred = {};
  object->Measure(&centred, 0);
  EXPECT_TRUE(SameRect(plain, centred));
}

// Empty text, or an empty rectangle, must leave the whole canvas white.
TEST(TextRender, DrawsNothingWithoutTextOrPlace) {
  const struct {
    const wchar_t* text;
    RECT rect;
    bool drawn;
  } cases[] = {{L"WWWW", RECT{0, 0, 60, 20}, true},
               {L"", RECT{0, 0, 60, 20}, false},
               {L"WWWW", RECT{0, 0, 0, 0}, false}};
  for (const auto& c : cases) {
    RenderObjectPtr object = CTextRender::Create();
    object->SetText(CStringItem{c.text, kFontBigBold, kBlack});
    object->SetRect(c.rect);
    CCanvas canvas(60, 20, kWhite);
    object->Draw(canvas.Dc(), 0);
    bool ink = false;
    // The scan stops at the first non-white pixel.
    for (int x = 0; x < 60 && !ink; ++x) {
      for (int y = 0; y < 20 && !ink; ++y) ink = canvas.Pixel(x, y) != kWhite;
    }
    EXPECT_EQ(ink, c.drawn) << c.text;
  }
}

}  // namespace
