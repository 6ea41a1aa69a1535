#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/ComPtr.h"
#include "components/sites/Gdiplus.h"

namespace sites {

// A PNG picture of the package decoded by GDI+ from memory.
class CSkinImage {
 public:
  // The picture in |png|; null when it is not a PNG, is larger than
  // kMaxImageSide either way (checked before decoding) or GDI+ refuses it.
  static std::shared_ptr<CSkinImage> Decode(const std::string& png);

  ~CSkinImage();
  CSkinImage(const CSkinImage&) = delete;
  CSkinImage& operator=(const CSkinImage&) = delete;

  gp::Image* Get() const { return image_.Get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  CSkinImage() = default;

  // GDI+ may read the stream while the image lives.
  CComPtr<IStream> stream_;
  gp::CImage image_;
  int width_ = 0;
  int height_ = 0;
};

// The width and height a PNG's header states; false when |png| does not
// start like a PNG.
bool PngSize(const std::string& png, UINT& width, UINT& height);

// The pixels |png| takes once decoded, as its header states; 0 when Decode
// refuses it before decoding.
uint64_t DecodedPixels(const std::string& png);

}  // namespace sites
