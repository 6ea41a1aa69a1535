#pragma once

#include <windows.h>

#include "skin/Image.h"
#include "skin/MemoryDc.h"

// The double-buffered paint of a skinned window, in four ordered passes:
// PaintBegin, PaintBackground, PaintContent, PaintEnd, each on a memory
// device context of the client area. The background is never erased
// separately.
class CWindowRender {
 public:
  CWindowRender();
  virtual ~CWindowRender() = default;
  CWindowRender(const CWindowRender&) = delete;
  CWindowRender& operator=(const CWindowRender&) = delete;

  // Handles WM_PAINT and WM_ERASEBKGND (answering 1); true when |message|
  // was handled and |*result| is its answer. Other messages are the host's.
  virtual bool HandleRenderMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual HWND GetHwnd() = 0;
  virtual void PaintBegin(HDC dc, const RECT& rect);
  virtual void PaintEnd(HDC dc, const RECT& rect);
  // Copies the cached background, if any, onto the client area.
  virtual void PaintBackground(HDC dc, const RECT& rect);
  virtual void PaintContent(HDC dc, const RECT& rect);
  virtual void SetHwnd(HWND window) { window_ = window; }

  // The picture PaintBackground copies; empty until the host makes one.
  CCachedPicture& CachedBackground() { return cachedBackground_; }
  CImage& Background() { return background_; }
  COLORREF RenderTextColor() const { return textColor_; }
  COLORREF RenderBackgroundColor() const { return backgroundColor_; }

 protected:
  void Paint();

  COLORREF textColor_;
  COLORREF backgroundColor_;
  CImage background_;
  CCachedPicture cachedBackground_;
  HWND window_ = nullptr;
};
