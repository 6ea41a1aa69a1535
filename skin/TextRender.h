#pragma once

#include <string>

#include "skin/RenderObject.h"

// A text (optionally a link) drawn with its named font and colour.
class CTextRender : public CRenderObjectBase {
 public:
  static RenderObjectPtr Create();

  void Release() override { delete this; }
  // The text's extent at the rectangle's top-left (see IRenderObject);
  // answers 1.
  int Measure(RECT* out, int adopt) override;
  void Draw(HDC dc, LPARAM extra) override;
  // The hand over a link, the arrow otherwise; answers 1.
  int OnSetCursor(HWND window, UINT hitTest, UINT message) override;
  ~CTextRender() override = default;

  UINT SetFormat(UINT format);  // DrawTextW flags; answers the previous ones
  int SetBkMode(int mode);      // answers the previous mode
  void SetLink(const std::wstring& link) { link_ = link; }
  const std::wstring& Link() const { return link_; }

 private:
  CTextRender() = default;

  std::wstring link_;
  UINT format_ = 0;
  int bkMode_ = TRANSPARENT;
};
