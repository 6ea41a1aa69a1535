#pragma once

#include <windows.h>

#include "common/DeviceContext.h"
#include "common/GdiObject.h"

#include <utility>

// A double buffer for |rect| of |target|: drawing uses the target's
// coordinates; the rectangle is copied back to the target when the object
// ends.
class CMemoryDc {
 public:
  CMemoryDc(HDC target, const RECT& rect);
  ~CMemoryDc();
  CMemoryDc(const CMemoryDc&) = delete;
  CMemoryDc& operator=(const CMemoryDc&) = delete;

  // Null when the buffer could not be made (nothing is copied back then).
  HDC Get() const { return ready_ ? dc_.Get() : nullptr; }

 private:
  HDC target_;
  RECT rect_;
  CCreatedDc dc_;
  CGdiObject<HBITMAP> bitmap_;
  HGDIOBJ previous_ = nullptr;
  bool ready_ = false;
};

// An off-screen picture: a memory device context with a bitmap of its own
// (for example a window's cached background).
class CCachedPicture {
 public:
  CCachedPicture() = default;
  ~CCachedPicture();
  CCachedPicture(const CCachedPicture&) = delete;
  CCachedPicture& operator=(const CCachedPicture&) = delete;

  // A new picture of |width| x |height| compatible with |like|.
  bool Create(HDC like, int width, int height);
  void Reset();
  HDC Get() const { return dc_.Get(); }
  SIZE Size() const { return size_; }

 private:
  CCreatedDc dc_;
  CGdiObject<HBITMAP> bitmap_;
  HGDIOBJ previous_ = nullptr;
  SIZE size_ = {0, 0};
};
