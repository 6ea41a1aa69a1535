#pragma once

#include <windows.h>
#include <objidl.h>

#include <string>

#include "common/ComPtr.h"
#include "common/FileHold.h"
#include "skin/GdiplusObjects.h"

// A picture of a skinned window: a GDI+ bitmap from the resources or a file.
// Every draw makes a graphics object on the device context and deletes it
// afterwards; nothing is drawn while no picture is loaded.
class CImage {
 public:
  CImage();
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // Resource |type|/|id| of the executable, decoded from memory that lives
  // as long as the bitmap.
  bool LoadFromResource(unsigned id, const wchar_t* type);
  // PNG resource |id| through a new "{GUID}.tmp" file of the temporary
  // folder, held from its writing until the picture is unloaded and then
  // deleted; from memory when the file cannot be written, held or read.
  bool LoadPngViaFile(unsigned id);
  bool LoadFromFile(const std::wstring& path);
  void Unload();

  bool IsLoaded() const { return bitmap_.Valid() && kind_ != kEmpty; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  gdip::Image* GetBitmap() const { return bitmap_.Get(); }
  // The file written for this picture; empty when there is none.
  const std::wstring& TemporaryFile() const { return temporaryFile_; }

  // The whole picture at its own size at (x, y).
  void Draw(HDC dc, int x, int y) const;
  // The whole picture into (0, 0, width, height).
  void DrawStretched(HDC dc, int width, int height) const;
  // The whole picture at its own size, centred on (cx, cy) and turned
  // clockwise by |degrees| about that point.
  void DrawRotated(HDC dc, int cx, int cy, float degrees) const;
  // Source rectangle (xs, ys, ws, hs) into destination (xd, yd, wd, hd).
  void DrawPart(HDC dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs) const;

 private:
  static constexpr int kEmpty = -1;
  static constexpr int kBitmap = 1;

  bool Adopt(gdip::Image* bitmap);
  bool LoadFromHeldFile(const std::wstring& path);

  bool drawingAvailable_;
  int width_ = 0;
  int height_ = 0;
  int kind_ = kEmpty;
  // Declared before the bitmap, so that the bitmap goes first.
  CComPtr<IStream> stream_;
  CFileHold hold_;
  std::wstring temporaryFile_;
  gdip::CImageObject bitmap_;
};
