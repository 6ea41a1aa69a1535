#pragma once

#include "common/ScopedHandle.h"
#include "skin/GdiplusApi.h"

// Owners of GDI+ objects, each freed through the table's entry for it.
namespace gdip {

template <typename T, Status(WINAPI* Table::*Delete)(T*)>
struct ObjectTraits {
  using Type = T*;
  static T* None() { return nullptr; }
  static bool IsValid(T* object) { return object != nullptr; }
  static void Close(T* object) { Call(Api().*Delete, object); }
};

using CGraphics = CScopedHandle<ObjectTraits<Graphics, &Table::GdipDeleteGraphics>>;
using CImageObject = CScopedHandle<ObjectTraits<Image, &Table::GdipDisposeImage>>;
using CBrush = CScopedHandle<ObjectTraits<Brush, &Table::GdipDeleteBrush>>;
using CFont = CScopedHandle<ObjectTraits<Font, &Table::GdipDeleteFont>>;
using CFontFamily = CScopedHandle<ObjectTraits<FontFamily, &Table::GdipDeleteFontFamily>>;
using CStringFormat = CScopedHandle<ObjectTraits<StringFormat, &Table::GdipDeleteStringFormat>>;

// A graphics object on |dc|; empty when GDI+ is missing or refuses.
CGraphics GraphicsOn(HDC dc);

// The pixel size of |image|; 0 x 0 when it cannot be asked.
SIZE ImageSize(Image* image);

}  // namespace gdip
