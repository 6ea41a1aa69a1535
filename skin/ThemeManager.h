#pragma once

#include <windows.h>

#include <string>

#include "common/GdiObject.h"

// The process-wide face of the skinned controls and the font made of it.
// Created on first use; lives until the process ends.
class CThemeManager {
 public:
  static CThemeManager& Instance();

  // Chooses the face (see skin/FaceChoice.h) and makes the shared font:
  // 12 pixels, regular, GB2312, Swiss. Called once before the first window.
  void InitFont();

  HFONT Font() const { return font_.Get(); }
  const std::wstring& FaceName() const { return face_; }
  unsigned FoundFaces() const { return found_; }

 private:
  CThemeManager() = default;

  CGdiObject<HFONT> font_;
  std::wstring face_;
  unsigned found_ = 0;
};
