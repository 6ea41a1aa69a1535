/*
 * Reads PNG sizes from the file header and decodes PNG bytes into GDI+ images held in memory.
 * Decode first checks the header's size against kMaxImageSide. It then copies the bytes into a
 * global-memory stream that the image keeps, decodes them, and drops the result if GDI+ reports a
 * size other than the header's. DecodedPixels applies the same header check, so pixel totals can
 * be counted before anything is decoded.
 */
#include "components/sites/SkinImage.h"

#include <cstring>

#include "components/sites/Limits.h"

namespace sites {

namespace {

const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the header chunk's length and type, then its width and height.
constexpr size_t kIhdrTypeOffset = 12;
constexpr size_t kWidthOffset = 16;
constexpr size_t kHeightOffset = 20;
constexpr size_t kHeaderEnd = 24;

// Reads four bytes most significant first, as PNG stores integers: bytes 00 00 01 00 give 256.
UINT BigEndian32(const std::string& bytes, size_t offset) {
  UINT value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// A stream over a copy of |bytes| that frees it with the stream.
bool MemoryStream(const std::string& bytes, CComPtr<IStream>& stream) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return false;
  void* data = GlobalLock(memory);
  if (!data) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  GlobalUnlock(memory);
  // TRUE lets the stream free the memory when it is released; the memory is freed here only when
  // creation fails.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.Receive()))) {
    GlobalFree(memory);
    return false;
  }
  return true;
}

// The size |png|'s header states, when it is one Decode takes on.
bool DecodableSize(const std::string& png, UINT& width, UINT& height) {
  return PngSize(png, width, height) && width != 0 && height != 0 && width <= kMaxImageSide &&
         height <= kMaxImageSide;
}

}  // namespace

bool PngSize(const std::string& png, UINT& width, UINT& height) {
  if (png.size() < kHeaderEnd) return false;
  if (std::memcmp(png.data(), kPngSignature, sizeof(kPngSignature)) != 0) return false;
  // The first chunk must be the header chunk, whose width and height follow its type.
  if (png.compare(kIhdrTypeOffset, 4, "IHDR") != 0) return false;
  width = BigEndian32(png, kWidthOffset);
  height = BigEndian32(png, kHeightOffset);
  return true;
}

uint64_t DecodedPixels(const std::string& png) {
  UINT width = 0, height = 0;
  // Returns 0 for any picture Decode would refuse, so it adds nothing to a total; the product is
  // taken in 64 bits.
  return DecodableSize(png, width, height) ? static_cast<uint64_t>(width) * height : 0;
}

std::shared_ptr<CSkinImage> CSkinImage::Decode(const std::string& png) {
  UINT width = 0, height = 0;
  if (!DecodableSize(png, width, height)) return nullptr;
  const gp::Table& api = gp::Api();
  if (!api.started) return nullptr;
  std::shared_ptr<CSkinImage> image(new CSkinImage());
  if (!MemoryStream(png, image->stream_)) return nullptr;
  gp::Image* decoded = nullptr;
  if (gp::Call(api.GdipCreateBitmapFromStream, image->stream_.Get(), &decoded) != gp::kOk) {
    return nullptr;
  }
  image->image_.Reset(decoded);
  UINT decodedWidth = 0, decodedHeight = 0;
  gp::Call(api.GdipGetImageWidth, decoded, &decodedWidth);
  gp::Call(api.GdipGetImageHeight, decoded, &decodedHeight);
  // Refusing a size unlike the header's keeps the checked sizes equal to the ones actually kept
  // and used.
  if (decodedWidth != width || decodedHeight != height) return nullptr;
  image->width_ = static_cast<int>(width);
  image->height_ = static_cast<int>(height);
  return image;
}

CSkinImage::~CSkinImage() {
  // The image first: it may still read from the stream.
  image_.Reset();
  stream_.Reset();
}

}  // namespace sites
