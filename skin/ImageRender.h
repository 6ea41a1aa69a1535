#pragma once

#include "skin/Image.h"
#include "skin/RenderObject.h"

// A custom item's picture (skin/CommonImage.h), at its own size centred in
// the rectangle; the missing-image picture when the item has none.
class CImageRender : public CRenderObjectBase {
 public:
  static RenderObjectPtr Create();

  void Release() override { delete this; }
  void Draw(HDC dc, LPARAM extra) override;
  ~CImageRender() override = default;

  void SetImageId(int id) { imageId_ = id; }
  int ImageId() const { return imageId_; }

 private:
  CImageRender() = default;

  int imageId_ = -1;
};

// The separator line (PNG 317) at its own size at the rectangle's top-left.
class CExImageRender : public CRenderObjectBase {
 public:
  static RenderObjectPtr Create();

  void Release() override { delete this; }
  void Draw(HDC dc, LPARAM extra) override;
  ~CExImageRender() override = default;

  bool LoadSeparator();

 private:
  CExImageRender() = default;

  CImage image_;
};
