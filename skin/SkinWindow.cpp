/*
 * Holds each window's text settings, which become TextAttributes for CRender's GDI+ text, and
 * forwards background painting to an optional owner.
 */
#include "skin/SkinWindow.h"

#include "skin/ThemeManager.h"

// The face is copied once from the theme manager, so InitFont must have run before the window is
// made, or the face stays empty.
CSkinWindow::CSkinWindow() : face_(CThemeManager::Instance().FaceName()) {}

void CSkinWindow::SetTextStyle(bool verticalCentre) {
  verticalCentre_ = verticalCentre;
  underline_ = false;
  bold_ = false;
}

bool CSkinWindow::DrawParentBkg(HDC dc, HWND window) const {
  if (!bkgOwner_) return false;
  RECT screen = {};
  if (!GetWindowRect(window, &screen)) return false;
  bkgOwner_->DrawBkg(dc, screen);
  return true;
}

TextAttributes CSkinWindow::Attributes(const RECT& rect, TextAlign align) const {
  TextAttributes attributes;
  attributes.face = face_;
  attributes.size = size_;
  attributes.rect = rect;
  attributes.color = color_;
  attributes.align = align;
  attributes.underline = underline_;
  attributes.bold = bold_;
  attributes.verticalCentre = verticalCentre_;
  return attributes;
}
