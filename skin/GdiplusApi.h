#pragma once

#include <windows.h>
#include <objidl.h>

// GDI+ through its flat API, bound by name at run time: the library is
// loaded from the system folder the first time the table is asked for and
// stays loaded for the life of the process. Nothing links to it statically,
// so a system without it still starts (and draws no pictures).
namespace gdip {

using Status = int;
inline constexpr Status kOk = 0;
// What a call answers when its entry (or the whole library) is missing.
inline constexpr Status kUnavailable = 18;  // GdiplusNotInitialized

// Opaque GDI+ objects. A bitmap is an image.
struct Graphics;
struct Image;
struct Brush;
struct Font;
struct FontFamily;
struct FontCollection;
struct StringFormat;
struct ImageAttributes;
struct ColorMatrix;

struct RectF {
  float x;
  float y;
  float width;
  float height;
};

struct StartupInput {
  UINT32 version;
  void* debugCallback;
  BOOL suppressBackgroundThread;
  BOOL suppressExternalCodecs;
};

inline constexpr int kUnitPixel = 2;
inline constexpr int kFontStyleRegular = 0;
inline constexpr int kFontStyleBold = 1;
inline constexpr int kFontStyleUnderline = 4;
inline constexpr int kStringAlignmentNear = 0;
inline constexpr int kStringAlignmentCenter = 1;
inline constexpr int kStringAlignmentFar = 2;
inline constexpr int kLanguageNeutral = 0;

// The entries, in table order. X(name, return, parameters).
#define ORV_GDIPLUS_ENTRIES(X)                                                                  \
  X(GdiplusStartup, Status, (ULONG_PTR*, const StartupInput*, void*))                          \
  X(GdiplusShutdown, void, (ULONG_PTR))                                                        \
  X(GdipCreateFromHDC, Status, (HDC, Graphics**))                                              \
  X(GdipDeleteGraphics, Status, (Graphics*))                                                   \
  X(GdipCreateSolidFill, Status, (DWORD, Brush**))                                             \
  X(GdipDeleteBrush, Status, (Brush*))                                                         \
  X(GdipCloneBrush, Status, (Brush*, Brush**))                                                 \
  X(GdipAlloc, void*, (size_t))                                                                \
  X(GdipFree, void, (void*))                                                                   \
  X(GdipFillRectangleI, Status, (Graphics*, Brush*, INT, INT, INT, INT))                       \
  X(GdipLoadImageFromFile, Status, (const WCHAR*, Image**))                                    \
  X(GdipLoadImageFromFileICM, Status, (const WCHAR*, Image**))                                 \
  X(GdipDisposeImage, Status, (Image*))                                                        \
  X(GdipCloneImage, Status, (Image*, Image**))                                                 \
  X(GdipGetImageWidth, Status, (Image*, UINT*))                                                \
  X(GdipGetImageHeight, Status, (Image*, UINT*))                                               \
  X(GdipDrawImageI, Status, (Graphics*, Image*, INT, INT))                                     \
  X(GdipDrawImagePointRectI, Status, (Graphics*, Image*, INT, INT, INT, INT, INT, INT, int))   \
  X(GdipDrawImageRectRectI, Status,                                                            \
    (Graphics*, Image*, INT, INT, INT, INT, INT, INT, INT, INT, int, ImageAttributes*, void*,  \
     void*))                                                                                   \
  X(GdipLoadImageFromStream, Status, (IStream*, Image**))                                      \
  X(GdipLoadImageFromStreamICM, Status, (IStream*, Image**))                                   \
  X(GdipCreateBitmapFromStream, Status, (IStream*, Image**))                                   \
  X(GdipCreateBitmapFromStreamICM, Status, (IStream*, Image**))                                \
  X(GdipDeleteFont, Status, (Font*))                                                           \
  X(GdipDeleteFontFamily, Status, (FontFamily*))                                               \
  X(GdipDeleteStringFormat, Status, (StringFormat*))                                           \
  X(GdipDrawString, Status,                                                                    \
    (Graphics*, const WCHAR*, INT, const Font*, const RectF*, const StringFormat*,             \
     const Brush*))                                                                            \
  X(GdipSetStringFormatFlags, Status, (StringFormat*, INT))                                    \
  X(GdipSetStringFormatAlign, Status, (StringFormat*, int))                                    \
  X(GdipSetStringFormatLineAlign, Status, (StringFormat*, int))                                \
  X(GdipCreateStringFormat, Status, (INT, WORD, StringFormat**))                               \
  X(GdipCreateFont, Status, (const FontFamily*, float, INT, int, Font**))                      \
  X(GdipCreateFontFamilyFromName, Status, (const WCHAR*, FontCollection*, FontFamily**))       \
  X(GdipMeasureString, Status,                                                                 \
    (Graphics*, const WCHAR*, INT, const Font*, const RectF*, const StringFormat*, RectF*,     \
     INT*, INT*))                                                                              \
  X(GdipDisposeImageAttributes, Status, (ImageAttributes*))                                    \
  X(GdipSetImageAttributesColorMatrix, Status,                                                 \
    (ImageAttributes*, int, BOOL, const ColorMatrix*, const ColorMatrix*, int))                \
  X(GdipCreateImageAttributes, Status, (ImageAttributes**))                                    \
  X(GdipCreateBitmapFromFile, Status, (const WCHAR*, Image**))                                 \
  X(GdipCreateBitmapFromFileICM, Status, (const WCHAR*, Image**))                              \
  X(GdipRotateWorldTransform, Status, (Graphics*, float, int))                                 \
  X(GdipTranslateWorldTransform, Status, (Graphics*, float, float, int))                       \
  X(GdipDrawImageRectRect, Status,                                                             \
    (Graphics*, Image*, float, float, float, float, float, float, float, float, int,           \
     ImageAttributes*, void*, void*))                                                          \
  X(GdipCreateBitmapFromHBITMAP, Status, (HBITMAP, HPALETTE, Image**))                         \
  X(GdipDrawImageRectI, Status, (Graphics*, Image*, INT, INT, INT, INT))                       \
  X(GdipDrawImageRect, Status, (Graphics*, Image*, float, float, float, float))                \
  X(GdipGetGenericFontFamilySansSerif, Status, (FontFamily**))

// One pointer per entry; null when the entry (or the library) is missing.
struct Table {
#define ORV_GDIPLUS_MEMBER(name, result, parameters) result(WINAPI* name) parameters = nullptr;
  ORV_GDIPLUS_ENTRIES(ORV_GDIPLUS_MEMBER)
#undef ORV_GDIPLUS_MEMBER
  bool loaded = false;
};

// The process's table; "gdiplus.dll" is loaded from the system folder on
// the first call (the start-up sequence makes that call before the first
// window).
const Table& Api();

// Calls |entry| with |args|; kUnavailable when the entry is missing.
template <typename... Parameters, typename... Arguments>
Status Call(Status(WINAPI* entry)(Parameters...), Arguments... args) {
  return entry ? entry(args...) : kUnavailable;
}

// A COLORREF (0x00BBGGRR) as an opaque ARGB colour (0xFFRRGGBB).
constexpr DWORD ArgbFromColorRef(COLORREF color) {
  return 0xFF000000u | (static_cast<DWORD>(GetRValue(color)) << 16) |
         (static_cast<DWORD>(GetGValue(color)) << 8) | GetBValue(color);
}

}  // namespace gdip
