#pragma once

#include <windows.h>

#include <string>

#include "components/sites/Control.h"
#include "components/sites/Gdiplus.h"
#include "components/sites/ImageTable.h"

namespace sites {

// Draws controls with GDI+ onto one graphics object.
class CPainter {
 public:
  CPainter(gp::Graphics* graphics, const CImageTable& images);

  void Fill(const RECT& area, DWORD argb);
  // |control| in |state| (the mouse's and the enabled state).
  void Draw(const CControl& control, ImageState state);

 private:
  void Picture(const CControl& control);
  void Dots(const CControl& control);
  void Button(const CControl& control, ImageState state);
  void Progress(const CControl& control);
  void Label(const CControl& control, ImageState state);
  // The image |name| in |state| stretched (by its splits) over |target|.
  void Image(const std::string& name, ImageState state, const RECT& target);
  void Text(const std::wstring& text, const FontStyle& font, DWORD colour, const RECT& target,
            TextAlign align, bool multiline);
  void Clip(const RECT& area);
  void Unclip();

  gp::Graphics* graphics_;
  const CImageTable& images_;
};

}  // namespace sites
