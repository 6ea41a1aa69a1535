#pragma once

#include <windows.h>

#include <string>

#include "skin/DrawBkg.h"
#include "skin/Render.h"

// What every skinned control carries: the attributes of its GDI+ text and
// the owner that paints the parent's background behind it.
class CSkinWindow : public CRender {
 public:
  static constexpr COLORREF kDefaultTextColor = 0x00E39400;
  static constexpr int kDefaultFontSize = 12;

  CSkinWindow();

  // Not owned; must outlive the window.
  void SetBkgOwner(IDrawBkg* owner) { bkgOwner_ = owner; }
  // Also turns underline and bold off.
  void SetTextStyle(bool verticalCentre);
  void SetFontSize(int pixels) { size_ = pixels; }
  void SetTextColor(COLORREF color) { color_ = color; }
  void SetUnderline(bool underline) { underline_ = underline; }
  void SetBold(bool bold) { bold_ = bold; }

  // Asks the background owner, when there is one, to paint what lies behind
  // |window| into |dc|; false when there is none.
  bool DrawParentBkg(HDC dc, HWND window) const;

  // The window's attributes for a text in |rect| aligned |align|.
  TextAttributes Attributes(const RECT& rect, TextAlign align) const;

  const std::wstring& Face() const { return face_; }
  int FontSize() const { return size_; }
  COLORREF TextColor() const { return color_; }
  IDrawBkg* BkgOwner() const { return bkgOwner_; }

 private:
  std::wstring face_;
  int size_ = kDefaultFontSize;
  COLORREF color_ = kDefaultTextColor;
  bool underline_ = false;
  bool bold_ = false;
  bool verticalCentre_ = true;
  IDrawBkg* bkgOwner_ = nullptr;
};
