#pragma once

#include <windows.h>

#include <cstdint>

#include "common/DeviceContext.h"
#include "common/GdiObject.h"
#include "skin/GdiplusInitializer.h"

namespace skintest {

// GDI+ started for the whole test program.
inline const CGdiplusInitializer& Graphics() {
  static const CGdiplusInitializer started;
  return started;
}

// A 32-bit memory picture filled with one colour, read back pixel by pixel.
class CCanvas {
 public:
  CCanvas(int width, int height, COLORREF fill) : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    previous_ = SelectObject(dc_.Get(), bitmap_.Get());
    const RECT all = {0, 0, width, height};
    const CGdiObject<HBRUSH> brush(CreateSolidBrush(fill));
    FillRect(dc_.Get(), &all, brush.Get());
  }
  ~CCanvas() { SelectObject(dc_.Get(), previous_); }
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  HDC Dc() const { return dc_.Get(); }
  COLORREF Pixel(int x, int y) const {
    GdiFlush();
    return GetPixel(dc_.Get(), x, y);
  }

 private:
  CCreatedDc dc_;
  CGdiObject<HBITMAP> bitmap_;
  HGDIOBJ previous_ = nullptr;
};

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);
inline constexpr COLORREF kMagenta = RGB(255, 0, 255);
inline constexpr COLORREF kCyan = RGB(0, 255, 255);
inline constexpr COLORREF kGrey = RGB(128, 128, 128);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

// The test program's own pictures (tests/skin/CMakeLists.txt).
inline constexpr unsigned kPngStrip = 900;  // 16x4: red, green, blue, yellow frames
inline constexpr unsigned kPngFrame = 901;  // 6x6: magenta border, cyan 2x2 centre
inline constexpr unsigned kPngPaletteStrip = 902;  // 96x24: the frame's close button

}  // namespace skintest
