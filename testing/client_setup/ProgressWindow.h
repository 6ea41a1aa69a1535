#pragma once

#include <windows.h>

// The setup's small progress window: a line of text and a bar.
class CProgressWindow {
 public:
  CProgressWindow() = default;
  ~CProgressWindow();
  CProgressWindow(const CProgressWindow&) = delete;
  CProgressWindow& operator=(const CProgressWindow&) = delete;

  // Creates and shows the window in the middle of the screen.
  bool Create(HINSTANCE instance);
  void SetPercent(DWORD percent);
  HWND Get() const { return window_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();

  HWND window_ = nullptr;
  DWORD percent_ = 0;
};
