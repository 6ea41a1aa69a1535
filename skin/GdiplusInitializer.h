#pragma once

#include <windows.h>

// GDI+ started for the object's lifetime (startup input version 1, its own
// background thread, external codecs allowed). Does nothing when the library
// is missing.
class CGdiplusInitializer {
 public:
  CGdiplusInitializer();
  ~CGdiplusInitializer();
  CGdiplusInitializer(const CGdiplusInitializer&) = delete;
  CGdiplusInitializer& operator=(const CGdiplusInitializer&) = delete;

  bool Started() const { return token_ != 0; }

 private:
  ULONG_PTR token_ = 0;
};
