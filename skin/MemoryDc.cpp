/*
 * Two off-screen surfaces. CMemoryDc gives a memory context for one rectangle of a target, shifted
 * so that callers draw in target coordinates, and copies the result back on destruction.
 * CCachedPicture holds a context and bitmap of a set size for reuse, restoring the context's first
 * bitmap before freeing either.
 */
#include "skin/MemoryDc.h"

CMemoryDc::CMemoryDc(HDC target, const RECT& rect)
    : target_(target), rect_(rect), dc_(CreateCompatibleDC(target)) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // On any failure ready_ stays false, and the destructor copies nothing.
  if (!dc_.Valid() || width <= 0 || height <= 0) return;
  bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
  if (!bitmap_.Valid()) return;
  previous_ = SelectObject(dc_.Get(), bitmap_.Get());
  // For rect (20, 30, ...), logical (20, 30) lands on bitmap pixel (0, 0).
  SetViewportOrgEx(dc_.Get(), -rect.left, -rect.top, nullptr);
  ready_ = true;
}

CMemoryDc::~CMemoryDc() {
  if (!ready_) return;
  // The source is in shifted logical coordinates, so it starts at the bitmap's first pixel.
  BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top,
         dc_.Get(), rect_.left, rect_.top, SRCCOPY);
  // The bitmap leaves the context before either is deleted.
  SelectObject(dc_.Get(), previous_);
}

CCachedPicture::~CCachedPicture() { Reset(); }

bool CCachedPicture::Create(HDC like, int width, int height) {
  Reset();
  if (width <= 0 || height <= 0) return false;
  // Made as locals so a failure frees them; the members take both only once both are valid.
  CCreatedDc dc(CreateCompatibleDC(like));
  CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(like, width, height));
  if (!dc.Valid() || !bitmap.Valid()) return false;
  previous_ = SelectObject(dc.Get(), bitmap.Get());
  dc_ = std::move(dc);
  bitmap_ = std::move(bitmap);
  size_ = SIZE{width, height};
  return true;
}

void CCachedPicture::Reset() {
  // GDI does not delete a bitmap still selected, so the original goes back first, then the bitmap
  // and the context are freed.
  if (dc_.Valid() && previous_) SelectObject(dc_.Get(), previous_);
  previous_ = nullptr;
  bitmap_.Reset();
  dc_.Reset();
  size_ = SIZE{0, 0};
}
