/*
 * Declares the part of GDI+'s flat API this library uses as one X-macro list, which generates both
 * the Table of function pointers and the binding code in Gdiplus.cpp. Opaque struct declarations
 * type the pointers GDI+ hands back, so no GDI+ header is needed. Calls go through Call, which
 * tolerates a missing entry, and each owned object is wrapped in a CScopedHandle whose traits free
 * it through the matching Table entry.
 */
#pragma once

#include <windows.h>
#include <objidl.h>

#include "common/ScopedHandle.h"

// The part of GDI+'s flat API the library draws with, bound at run time
// from the system folder's gdiplus.dll (never found by bare name) and
// started on first use on the UI thread. Without it nothing is drawn.
namespace sites::gp {

using Status = int;
// Results are compared against kOk; kUnavailable is also what Call returns for an unbound entry.
inline constexpr Status kOk = 0;
inline constexpr Status kUnavailable = 18;

struct Graphics;
struct Image;
struct Brush;
struct Font;
struct FontFamily;
struct FontCollection;
struct StringFormat;
struct ImageAttributes;

// Origin plus size, not right and bottom as in a Win32 RECT.
struct RectF {
  float x;
  float y;
  float width;
  float height;
};

// A 5 x 5 colour transform of ImageAttributes.
struct ColorMatrix {
  // Passed by pointer to GdipSetImageAttributesColorMatrix, so it must stay 25 contiguous floats.
  float m[5][5];
};

// These values cross the DLL boundary as plain ints, so each must match GDI+'s own numbering.
inline constexpr int kUnitPixel = 2;
inline constexpr int kFontStyleBold = 1;
inline constexpr int kFontStyleItalic = 2;
inline constexpr int kFontStyleUnderline = 4;
inline constexpr int kAlignNear = 0;
inline constexpr int kAlignCenter = 1;
inline constexpr int kAlignFar = 2;
// A bit flag, unlike the enumeration values around it.
inline constexpr int kFormatNoWrap = 0x1000;
inline constexpr int kCombineReplace = 0;
inline constexpr int kInterpolationNearest = 5;
inline constexpr int kPixelOffsetHalf = 4;
inline constexpr int kTextAntiAliasGridFit = 3;
inline constexpr int kColorAdjustDefault = 0;
inline constexpr int kColorMatrixDefault = 0;

// Each X(name, result, parameters) entry must match the export's real signature exactly: a wrong
// parameter list still compiles but breaks the call at run time. A new entry here gets both a
// Table member and its binding.
#define SITES_GDIPLUS_ENTRIES(X)                                                                  \
  X(GdiplusStartup, Status, (ULONG_PTR*, const void*, void*))                                     \
  X(GdipCreateBitmapFromStream, Status, (IStream*, Image**))                                      \
  X(GdipDisposeImage, Status, (Image*))                                                           \
  X(GdipGetImageWidth, Status, (Image*, UINT*))                                                   \
  X(GdipGetImageHeight, Status, (Image*, UINT*))                                                  \
  X(GdipCreateFromHDC, Status, (HDC, Graphics**))                                                 \
  X(GdipDeleteGraphics, Status, (Graphics*))                                                      \
  X(GdipDrawImageRectRectI, Status,                                                               \
    (Graphics*, Image*, INT, INT, INT, INT, INT, INT, INT, INT, int, ImageAttributes*, void*,     \
     void*))                                                                                      \
  X(GdipSetClipRectI, Status, (Graphics*, INT, INT, INT, INT, int))                               \
  X(GdipResetClip, Status, (Graphics*))                                                           \
  X(GdipSetInterpolationMode, Status, (Graphics*, int))                                           \
  X(GdipSetPixelOffsetMode, Status, (Graphics*, int))                                             \
  X(GdipSetTextRenderingHint, Status, (Graphics*, int))                                           \
  X(GdipCreateSolidFill, Status, (DWORD, Brush**))                                                \
  X(GdipDeleteBrush, Status, (Brush*))                                                            \
  X(GdipFillRectangleI, Status, (Graphics*, Brush*, INT, INT, INT, INT))                          \
  X(GdipCreateFontFamilyFromName, Status, (const WCHAR*, FontCollection*, FontFamily**))          \
  X(GdipGetGenericFontFamilySansSerif, Status, (FontFamily**))                                    \
  X(GdipDeleteFontFamily, Status, (FontFamily*))                                                  \
  X(GdipCreateFont, Status, (const FontFamily*, float, INT, int, Font**))                         \
  X(GdipDeleteFont, Status, (Font*))                                                              \
  X(GdipStringFormatGetGenericTypographic, Status, (StringFormat**))                              \
  X(GdipCloneStringFormat, Status, (const StringFormat*, StringFormat**))                         \
  X(GdipGetStringFormatFlags, Status, (const StringFormat*, INT*))                                \
  X(GdipDeleteStringFormat, Status, (StringFormat*))                                              \
  X(GdipSetStringFormatAlign, Status, (StringFormat*, int))                                       \
  X(GdipSetStringFormatLineAlign, Status, (StringFormat*, int))                                   \
  X(GdipSetStringFormatFlags, Status, (StringFormat*, INT))                                       \
  X(GdipDrawString, Status,                                                                       \
    (Graphics*, const WCHAR*, INT, const Font*, const RectF*, const StringFormat*, const Brush*)) \
  X(GdipCreateImageAttributes, Status, (ImageAttributes**))                                       \
  X(GdipDisposeImageAttributes, Status, (ImageAttributes*))                                       \
  X(GdipSetImageAttributesColorMatrix, Status,                                                    \
    (ImageAttributes*, int, BOOL, const ColorMatrix*, const ColorMatrix*, int))

// One pointer per entry of the list, plus whether startup succeeded; entries may be bound even
// when started is false.
struct Table {
// Each member starts null, so an entry that was never bound can be detected.
#define SITES_GDIPLUS_MEMBER(name, result, parameters) result(WINAPI* name) parameters = nullptr;
  SITES_GDIPLUS_ENTRIES(SITES_GDIPLUS_MEMBER)
#undef SITES_GDIPLUS_MEMBER
  bool started = false;
};

// The process's table; loads and starts GDI+ on the first call (from the
// UI thread, never from DllMain). |started| is false when that failed.
const Table& Api();

// Calls |entry| with |args|; kUnavailable when the entry is missing.
template <typename... Parameters, typename... Arguments>
Status Call(Status(WINAPI* entry)(Parameters...), Arguments... args) {
  // Arguments are passed on unchanged and must convert to the entry's parameter types; for example
  // Call(Api().GdipDeleteBrush, brush) returns kUnavailable when that export was missing.
  return entry ? entry(args...) : kUnavailable;
}

// Owners of GDI+ objects, each ended by its own flat-API call.
template <typename T, Status (WINAPI* Table::*Deleter)(T*)>
struct ObjectTraits {
  using Type = T*;
  // Null is the empty handle, and Close frees through the entry named by Deleter, looked up in
  // Api() at close time, doing nothing if it is missing.
  static T* None() { return nullptr; }
  static bool IsValid(T* object) { return object != nullptr; }
  static void Close(T* object) { Call(Api().*Deleter, object); }
};

using CGraphics = CScopedHandle<ObjectTraits<Graphics, &Table::GdipDeleteGraphics>>;
using CBrush = CScopedHandle<ObjectTraits<Brush, &Table::GdipDeleteBrush>>;
using CFont = CScopedHandle<ObjectTraits<Font, &Table::GdipDeleteFont>>;
using CFontFamily = CScopedHandle<ObjectTraits<FontFamily, &Table::GdipDeleteFontFamily>>;
using CStringFormat = CScopedHandle<ObjectTraits<StringFormat, &Table::GdipDeleteStringFormat>>;
using CImage = CScopedHandle<ObjectTraits<Image, &Table::GdipDisposeImage>>;
using CImageAttributes =
    CScopedHandle<ObjectTraits<ImageAttributes, &Table::GdipDisposeImageAttributes>>;

}  // namespace sites::gp
