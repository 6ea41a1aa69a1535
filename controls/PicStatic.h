#pragma once

#include <windows.h>

#include <string>

#include "skin/SkinWindow.h"
#include "skin/WindowImpl.h"

// A dialog STATIC painted as GDI+ text over the parent's background.
class CPicStatic : public CWindowImpl, public CSkinWindow {
 public:
  ~CPicStatic() override;

  void SetText(const std::wstring& text);
  std::wstring GetText() const { return text_; }
  void SetAlignCenter() { align_ = TextAlign::kCentre; }
  // The window takes its text's size (it keeps its place).
  void FitToText();

 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Paint();

  std::wstring text_;
  TextAlign align_ = TextAlign::kNear;
};
