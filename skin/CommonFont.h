#pragma once

#include <windows.h>

#include "common/GdiObject.h"

// The nine named fonts of the skinned texts, made on first use and deleted
// with the object. Callers make one on the stack, take fonts by index and
// let it go after drawing.
enum CommonFontIndex : int {
  kFontNormal = 0,
  kFontNormalBold = 1,
  kFontNormalUnderline = 2,  // the only underlined one
  kFontSmall = 3,
  kFontSmallBold = 4,
  kFontBig = 5,
  kFontBigBold = 6,
  kFontHuge = 7,
  kFontHugeBold = 8,
  kCommonFontCount = 9,
};

class CCommonFont {
 public:
  CCommonFont();
  CCommonFont(const CCommonFont&) = delete;
  CCommonFont& operator=(const CCommonFont&) = delete;

  // The font of slot |index|; null for an index outside 0..8.
  HFONT GetFont(int index);

  // The description every slot starts from (face from string 194); made
  // once, on the first call. The start-up sequence calls it early.
  static const LOGFONTW& BaseFont();

 private:
  CGdiObject<HFONT> fonts_[kCommonFontCount];
};
