/*
 * Draws the skinned controls' text, frame strips, stretched borders and whole pictures: named-font
 * text goes through GDI, the rest through the GDI+ flat API. Each helper in the anonymous
 * namespace makes one GDI+ object and returns an empty wrapper on failure, so callers make
 * everything first and then test Valid() once. Each GDI+ drawing routine builds its Graphics on
 * the given device context for one call only, so nothing carries over between calls.
 */
#include "skin/Render.h"

#include <algorithm>

#include "common/DeviceContext.h"
#include "skin/CommonFont.h"
#include "skin/GdiplusObjects.h"
#include "skin/Image.h"

namespace {

// A face that is not installed yields an empty family; FontOf then returns an empty font and the
// drawing stops.
gdip::CFontFamily FamilyNamed(const std::wstring& face) {
  gdip::FontFamily* family = nullptr;
  if (gdip::Call(gdip::Api().GdipCreateFontFamilyFromName, face.c_str(), nullptr, &family) !=
      gdip::kOk) {
    return gdip::CFontFamily();
  }
  return gdip::CFontFamily(family);
}

gdip::CFont FontOf(const gdip::CFontFamily& family, int size, int style) {
  gdip::Font* font = nullptr;
  // Unit pixel makes |size| a pixel height, as in TextAttributes::size; an empty family stops here
  // before GDI+ is asked.
  if (!family.Valid() || gdip::Call(gdip::Api().GdipCreateFont, family.Get(),
                                    static_cast<float>(size), style, gdip::kUnitPixel,
                                    &font) != gdip::kOk) {
    return gdip::CFont();
  }
  return gdip::CFont(font);
}

gdip::CStringFormat DefaultFormat() {
  gdip::StringFormat* format = nullptr;
  if (gdip::Call(gdip::Api().GdipCreateStringFormat, 0, gdip::kLanguageNeutral, &format) !=
      gdip::kOk) {
    return gdip::CStringFormat();
  }
  return gdip::CStringFormat(format);
}

void Align(gdip::StringFormat* format, const TextAttributes& attributes) {
  const gdip::Table& api = gdip::Api();
  // Without vertical centring the line alignment stays at the format's default near edge, so the
  // text starts at the rectangle's top.
  if (attributes.verticalCentre) {
    gdip::Call(api.GdipSetStringFormatLineAlign, format, gdip::kStringAlignmentCenter);
  }
  if (attributes.align == TextAlign::kCentre) {
    gdip::Call(api.GdipSetStringFormatAlign, format, gdip::kStringAlignmentCenter);
  } else if (attributes.align == TextAlign::kFar) {
    // Far alignment, not near in a right-to-left layout: that would also
    // move a text's closing punctuation ("50%", "...") to its left end.
    gdip::Call(api.GdipSetStringFormatAlign, format, gdip::kStringAlignmentFar);
  }
}

void DrawPiece(gdip::Graphics* graphics, gdip::Image* bitmap, int xd, int yd, int wd, int hd,
               int xs, int ys, int ws, int hs) {
  // An edge piece gets a negative length when the destination is smaller than its two corners
  // together; such pieces are skipped.
  if (wd <= 0 || hd <= 0 || ws <= 0 || hs <= 0) return;
  gdip::Call(gdip::Api().GdipDrawImageRectRectI, graphics, bitmap, xd, yd, wd, hd, xs, ys, ws, hs,
             gdip::kUnitPixel, nullptr, nullptr, nullptr);
}

}  // namespace

void CRender::DrawTextGdi(HDC dc, const CStringItem& item, RECT rect, UINT format, int bkMode) {
  CCommonFont fonts;
  const CSelection font(dc, fonts.GetFont(item.fontIndex));
  const COLORREF oldColor = SetTextColor(dc, item.color);
  const int oldMode = SetBkMode(dc, bkMode);
  DrawTextW(dc, item.text.c_str(), -1, &rect, format);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
}

void CRender::DrawTextGdiplus(const TextAttributes& attributes, HDC dc, const std::wstring& text) {
  const gdip::CGraphics graphics = gdip::GraphicsOn(dc);
  if (!graphics.Valid()) return;
  const gdip::CFontFamily family = FamilyNamed(attributes.face);
  const int style = (attributes.underline ? gdip::kFontStyleUnderline : 0) |
                    (attributes.bold ? gdip::kFontStyleBold : 0);
  const gdip::CFont font = FontOf(family, attributes.size, style);
  gdip::Brush* brushObject = nullptr;
  // The result is not checked here: a failed fill leaves brushObject null, so the brush is invalid
  // and the test below returns.
  gdip::Call(gdip::Api().GdipCreateSolidFill, gdip::ArgbFromColorRef(attributes.color),
             &brushObject);
  const gdip::CBrush brush(brushObject);
  const gdip::CStringFormat format = DefaultFormat();
  if (!font.Valid() || !brush.Valid() || !format.Valid()) return;
  Align(format.Get(), attributes);
  const RECT& r = attributes.rect;
  // GDI+ takes left, top, width and height: a rect (10, 20, 110, 50) becomes {10, 20, 100, 30}.
  const gdip::RectF layout = {static_cast<float>(r.left), static_cast<float>(r.top),
                              static_cast<float>(r.right - r.left),
                              static_cast<float>(r.bottom - r.top)};
  gdip::Call(gdip::Api().GdipDrawString, graphics.Get(), text.c_str(), -1, font.Get(), &layout,
             format.Get(), brush.Get());
}

SIZE CRender::MeasureTextGdiplus(const std::wstring& face, int size, HDC dc,
                                 const std::wstring& text) {
  const gdip::CGraphics graphics = gdip::GraphicsOn(dc);
  const gdip::CFontFamily family = FamilyNamed(face);
  const gdip::CFont font = FontOf(family, size, gdip::kFontStyleRegular);
  const gdip::CStringFormat format = DefaultFormat();
  if (!graphics.Valid() || !font.Valid() || !format.Valid()) return SIZE{0, 0};
  gdip::Call(gdip::Api().GdipSetStringFormatLineAlign, format.Get(), gdip::kStringAlignmentCenter);
  // An all-zero layout rectangle gives GDI+ no width to wrap at, so the box is the text's
  // unwrapped extent.
  const gdip::RectF layout = {0, 0, 0, 0};
  gdip::RectF box = {0, 0, 0, 0};
  if (gdip::Call(gdip::Api().GdipMeasureString, graphics.Get(), text.c_str(), -1, font.Get(),
                 &layout, format.Get(), &box, nullptr, nullptr) != gdip::kOk) {
    return SIZE{0, 0};
  }
  // A box of 37.6 x 15.2 becomes 38 x 16: the fraction is dropped and 1 is added to each side.
  return SIZE{static_cast<LONG>(box.width) + 1, static_cast<LONG>(box.height) + 1};
}

void CRender::DrawFrameStrip(int x, int y, HDC dc, int width, int height, const CImage& image,
                             int frames, int index) {
  if (frames <= 0 || !image.IsLoaded()) return;
  // Integer division: a 100-pixel strip of 3 frames gives 33-pixel frames at x 0, 33 and 66, and
  // column 99 is never drawn.
  const int frameWidth = image.Width() / frames;
  // Index 5 of 3 frames draws frame 2; index -1 draws frame 0.
  const int frame = std::clamp(index, 0, frames - 1);
  image.DrawPart(dc, x, y, width, height, frameWidth * frame, 0, frameWidth, image.Height());
}

void CRender::DrawEightPiece(gdip::Image* bitmap, gdip::Graphics* graphics, const RECT& dest,
                             const RECT& splits) {
  if (!bitmap || !graphics) return;
  const SIZE size = gdip::ImageSize(bitmap);
  const int l = splits.left, t = splits.top, r = splits.right, b = splits.bottom;
  // Worked case: a 30 x 30 picture with splits (10, 10, 20, 20) gives rightW = bottomH = 10. Into
  // dest (0, 0, 100, 50), the top edge covers x 10 to 90 from source x 10 to 20, and the left edge
  // covers y 10 to 40 from source y 10 to 20.
  const int rightW = size.cx - r, bottomH = size.cy - b;
  const int dl = dest.left, dt = dest.top, dr = dest.right, db = dest.bottom;
  // Order: top-left, top, top-right, left, bottom-left, bottom, bottom-right, right; the source
  // centre (l..r, t..b) is never drawn.
  DrawPiece(graphics, bitmap, dl, dt, l, t, 0, 0, l, t);
  DrawPiece(graphics, bitmap, dl + l, dt, dr - dl - l - rightW, t, l, 0, r - l, t);
  DrawPiece(graphics, bitmap, dr - rightW, dt, rightW, t, r, 0, rightW, t);
  DrawPiece(graphics, bitmap, dl, dt + t, l, db - dt - t - bottomH, 0, t, l, b - t);
  DrawPiece(graphics, bitmap, dl, db - bottomH, l, bottomH, 0, b, l, bottomH);
  DrawPiece(graphics, bitmap, dl + l, db - bottomH, dr - dl - l - rightW, bottomH, l, b, r - l,
            bottomH);
  DrawPiece(graphics, bitmap, dr - rightW, db - bottomH, rightW, bottomH, r, b, rightW, bottomH);
  DrawPiece(graphics, bitmap, dr - rightW, dt + t, rightW, db - dt - t - bottomH, r, t, rightW,
            b - t);
}

void CRender::DrawBitmap(HDC dc, int x, int y, gdip::Image* bitmap) {
  const SIZE size = gdip::ImageSize(bitmap);
  // A zero-sized picture draws nothing, and no Graphics is made for it.
  if (size.cx <= 0 || size.cy <= 0) return;
  const gdip::CGraphics graphics = gdip::GraphicsOn(dc);
  if (!graphics.Valid()) return;
  gdip::Call(gdip::Api().GdipDrawImageRectI, graphics.Get(), bitmap, x, y,
             static_cast<int>(size.cx), static_cast<int>(size.cy));
}
