#pragma once

#include <windows.h>

#include "common/ScopedHandle.h"

// A GDI object (font, brush, pen, bitmap, region).
template <typename T>
struct GdiObjectTraits {
  using Type = T;
  static T None() { return nullptr; }
  static bool IsValid(T object) { return object != nullptr; }
  static void Close(T object) { DeleteObject(object); }
};

template <typename T>
using CGdiObject = CScopedHandle<GdiObjectTraits<T>>;
