#pragma once

#include <windows.h>

#include <string>

#include "skin/GdiplusApi.h"
#include "skin/StringItem.h"

class CImage;

// How DrawTextGdiplus lays a text out (the skinned window's attributes).
enum class TextAlign : int { kNear = 0, kCentre = 1, kFar = 2 };

struct TextAttributes {
  std::wstring face;
  int size = 12;  // pixels
  RECT rect = {};
  COLORREF color = 0;
  TextAlign align = TextAlign::kNear;
  bool underline = false;
  bool bold = false;
  bool verticalCentre = true;
};

// The drawing routines of the skinned controls. They hold no state; each
// makes what it needs on the device context and frees it again, and draws
// nothing when GDI+ (or the picture) is missing.
class CRender {
 public:
  virtual ~CRender() = default;

  // |item| with its named font and colour, DrawTextW |format| and |bkMode|;
  // the context's font, colour and mode come back afterwards.
  static void DrawTextGdi(HDC dc, const CStringItem& item, RECT rect, UINT format, int bkMode);
  static void DrawTextGdiplus(const TextAttributes& attributes, HDC dc, const std::wstring& text);
  // The bounding box of |text| in a regular |face| of |size| pixels, each
  // side truncated and plus 1; 0 x 0 when it cannot be measured.
  static SIZE MeasureTextGdiplus(const std::wstring& face, int size, HDC dc,
                                 const std::wstring& text);
  // Frame |index| of |frames| equal frames side by side in |image|,
  // stretched into (x, y, width, height). An index below 0 draws the first
  // frame, one past the end the last.
  static void DrawFrameStrip(int x, int y, HDC dc, int width, int height, const CImage& image,
                             int frames, int index);
  // The border of |bitmap| stretched to |dest|: corners unscaled, edges
  // along their length; |splits| (left, top, right, bottom) in the picture's
  // coordinates. The centre is left as it is.
  static void DrawEightPiece(gdip::Image* bitmap, gdip::Graphics* graphics, const RECT& dest,
                             const RECT& splits);
  // The whole |bitmap| at its own size at (x, y).
  static void DrawBitmap(HDC dc, int x, int y, gdip::Image* bitmap);
};
