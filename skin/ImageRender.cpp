/*
 * Draws the two picture kinds of custom items. CImageRender looks its picture up by id in
 * CCommonImage and centres it in rect_. CExImageRender draws its own separator picture at rect_'s
 * top-left.
 */
#include "skin/ImageRender.h"

#include "resources/Codes.h"
#include "skin/CommonImage.h"
#include "skin/Render.h"

RenderObjectPtr CImageRender::Create() { return RenderObjectPtr(new CImageRender()); }

void CImageRender::Draw(HDC dc, LPARAM) {
  // An id below 0, the default, means none was set.
  if (imageId_ < 0 || IsUnplaced()) return;
  gdip::Image* bitmap = CCommonImage::Instance().LookupOrMissing(imageId_);
  const SIZE size = gdip::ImageSize(bitmap);
  // Also catches a null picture, since ImageSize gives 0 x 0 for it.
  if (size.cx <= 0 || size.cy <= 0) return;
  // Halves the spare space: rect (10, 10, 110, 60) with a 40 x 20 picture draws at (40, 25).
  CRender::DrawBitmap(dc, (rect_.left + rect_.right - size.cx) / 2,
                      (rect_.top + rect_.bottom - size.cy) / 2, bitmap);
}

RenderObjectPtr CExImageRender::Create() { return RenderObjectPtr(new CExImageRender()); }

bool CExImageRender::LoadSeparator() { return image_.LoadFromResource(kPngSeparatorLine, L"PNG"); }

// Draws nothing until LoadSeparator succeeds, as CImage skips unloaded pictures.
void CExImageRender::Draw(HDC dc, LPARAM) { image_.Draw(dc, rect_.left, rect_.top); }
