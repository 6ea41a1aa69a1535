#pragma once

#include <windows.h>

#include <string>

#include "common/GdiObject.h"
#include "common/Module.h"

// The viewer's one window: the text in a read-only rich edit control above
// a bar with a close button, centred on the screen.
class CViewerWindow {
 public:
  CViewerWindow() = default;
  CViewerWindow(const CViewerWindow&) = delete;
  CViewerWindow& operator=(const CViewerWindow&) = delete;

  // Creates and shows the window with |rtf| in it; false when the rich edit
  // library or the window cannot be made or the text does not load.
  bool Create(HINSTANCE instance, const std::wstring& title, const std::string& rtf);
  // Runs the message loop until the window is closed.
  int Run();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  bool LoadRichEdit();
  bool CreateControls(HINSTANCE instance);
  void PrepareEdit();
  void Layout();
  void PaintBar();
  int Scaled(int pixels) const;

  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  HWND close_ = nullptr;
  int dpi_ = 96;  // the screen's dots per inch
  const wchar_t* editClass_ = nullptr;
  CModule richEdit_;
  CGdiObject<HFONT> font_;
  CGdiObject<HBRUSH> barBrush_;
  CGdiObject<HBRUSH> lineBrush_;
};
