#pragma once

#include <windows.h>

#include <string>

// A text with the index of its named font (skin/CommonFont.h) and colour.
struct CStringItem {
  std::wstring text;
  int fontIndex = 0;
  COLORREF color = 0;
};
