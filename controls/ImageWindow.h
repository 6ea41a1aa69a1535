#pragma once

#include <windows.h>

#include "skin/Image.h"
#include "skin/SkinWindow.h"
#include "skin/WindowImpl.h"

// A window showing one picture stretched over its client area, on the
// parent's background.
class CImageWindow : public CWindowImpl, public CSkinWindow {
 public:
  ~CImageWindow() override;

  // The default picture; the window takes its size (it keeps its place).
  bool LoadDefault();
  CImage& Picture() { return image_; }

 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Paint();

  CImage image_;
};
