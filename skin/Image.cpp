/*
 * Loads a picture into a GDI+ bitmap from a resource, from a file, or from a resource written to a
 * fresh temporary file, and draws it through a graphics object made per draw. Every load unloads
 * first and hands the decoded bitmap to Adopt, which keeps it only if its size reads as positive.
 * A picture may also own the stream it was decoded from, a hold on its temporary file and that
 * file's path. Unload frees the bitmap before these. Loads fail at once when the GDI+ table was
 * not loaded at construction.
 */
#include "skin/Image.h"

#include <cstring>
#include <vector>

#include "cabinet/ResourceUnpacker.h"
#include "common/Handle.h"
#include "common/RunLog.h"
#include "common/WorkRoot.h"

namespace {

// A stream over a movable copy of |bytes|; the stream frees the copy.
bool StreamOverCopy(const ResourceBytes& bytes, CComPtr<IStream>* stream) {
  // The bytes go into a movable global block, the kind CreateStreamOnHGlobal takes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size);
  if (!block) return false;
  void* data = GlobalLock(block);
  if (!data) {
    GlobalFree(block);
    return false;
  }
  memcpy(data, bytes.data, bytes.size);
  GlobalUnlock(block);
  // With TRUE the released stream frees the block; only when no stream was made is it freed here.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream->Receive()))) {
    GlobalFree(block);
    return false;
  }
  return true;
}

// Writes |bytes| to a file that must not exist yet (nothing planted there,
// a link included, is opened).
bool WriteFreshFile(const std::wstring& path, const ResourceBytes& bytes) {
  // CREATE_NEW fails if anything exists at path, and share mode 0 bars other opens while writing.
  CHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY, nullptr));
  return file.Valid() && WriteAllBytes(file.Get(), bytes);
}

// The held file holds exactly |bytes|.
bool HoldsBytes(const CFileHold& hold, const ResourceBytes& bytes) {
  LARGE_INTEGER size = {};
  // A wrong size is rejected without reading; otherwise the file is reread from its start and
  // compared byte for byte.
  if (!GetFileSizeEx(hold.Get(), &size) || static_cast<ULONGLONG>(size.QuadPart) != bytes.size) {
    return false;
  }
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(hold.Get(), start, nullptr, FILE_BEGIN)) return false;
  std::vector<uint8_t> read(bytes.size);
  DWORD got = 0;
  return ReadFile(hold.Get(), read.data(), static_cast<DWORD>(read.size()), &got, nullptr) &&
         got == bytes.size && memcmp(read.data(), bytes.data, bytes.size) == 0;
}

}  // namespace

// Asking for the table loads GDI+ on first use; the answer serves every later load.
CImage::CImage() : drawingAvailable_(gdip::Api().loaded) {}

CImage::~CImage() { Unload(); }

bool CImage::Adopt(gdip::Image* bitmap) {
  // Owned before the checks, so that a failure, such as a 0 x 0 size, disposes it through Unload.
  bitmap_.Reset(bitmap);
  const SIZE size = gdip::ImageSize(bitmap);
  if (!bitmap_.Valid() || size.cx <= 0 || size.cy <= 0) {
    Unload();
    return false;
  }
  width_ = size.cx;
  height_ = size.cy;
  kind_ = kBitmap;
  return true;
}

bool CImage::LoadFromResource(unsigned id, const wchar_t* type) {
  Unload();
  ResourceBytes bytes;
  if (!drawingAvailable_ || !LoadResourceBytes(nullptr, type, id, &bytes) || bytes.size == 0) {
    return false;
  }
  // stream_ stays with the picture because the bitmap is decoded from it; it is let go on failure.
  if (!StreamOverCopy(bytes, &stream_)) return false;
  gdip::Image* bitmap = nullptr;
  if (gdip::Call(gdip::Api().GdipCreateBitmapFromStream, stream_.Get(), &bitmap) != gdip::kOk) {
    stream_.Reset();
    return false;
  }
  return Adopt(bitmap);
}

bool CImage::LoadPngViaFile(unsigned id) {
  Unload();
  ResourceBytes bytes;
  if (!drawingAvailable_ || !LoadResourceBytes(nullptr, L"PNG", id, &bytes) || bytes.size == 0) {
    return false;
  }
  std::wstring path;
  if (FreshTempName(WorkFolder(), &path) && WriteFreshFile(path, bytes)) {
    // The file is held (nobody may write, rename or delete it) and what it
    // holds is compared with the resource before GDI+ reads it, so a file
    // swapped in between is never decoded.
    if (hold_.Open(path) && HoldsBytes(hold_, bytes) && LoadFromHeldFile(path)) return true;
    // After the file was written, any failure releases the hold and deletes the file before the
    // memory fallback.
    hold_.Release();
    DeleteFileW(path.c_str());
    runlog::Write(L"images", L"PNG " + std::to_wstring(id) + L" taken from memory");
  }
  // Also reached when no fresh name or file could be made; LoadFromResource unloads again first.
  return LoadFromResource(id, L"PNG");
}

bool CImage::LoadFromHeldFile(const std::wstring& path) {
  hold_.BeforeUse();
  gdip::Image* bitmap = nullptr;
  if (gdip::Call(gdip::Api().GdipCreateBitmapFromFile, path.c_str(), &bitmap) != gdip::kOk) {
    return false;
  }
  // Set before Adopt, so a failing Adopt's Unload deletes the file too.
  temporaryFile_ = path;
  return Adopt(bitmap);
}

bool CImage::LoadFromFile(const std::wstring& path) {
  Unload();
  gdip::Image* bitmap = nullptr;
  if (!drawingAvailable_ ||
      gdip::Call(gdip::Api().GdipCreateBitmapFromFile, path.c_str(), &bitmap) != gdip::kOk) {
    return false;
  }
  return Adopt(bitmap);
}

void CImage::Unload() {
  // The bitmap goes before the stream and the file it may read from; the file is deleted after its
  // hold is released.
  bitmap_.Reset();
  stream_.Reset();
  hold_.Release();
  if (!temporaryFile_.empty()) DeleteFileW(temporaryFile_.c_str());
  temporaryFile_.clear();
  width_ = 0;
  height_ = 0;
  kind_ = kEmpty;
}

void CImage::Draw(HDC dc, int x, int y) const { DrawPart(dc, x, y, width_, height_, 0, 0, width_, height_); }

void CImage::DrawStretched(HDC dc, int width, int height) const {
  DrawPart(dc, 0, 0, width, height, 0, 0, width_, height_);
}

void CImage::DrawRotated(HDC dc, int cx, int cy, float degrees) const {
  if (!IsLoaded()) return;
  const gdip::CGraphics graphics = gdip::GraphicsOn(dc);
  if (!graphics.Valid()) return;
  // Prepending both makes points rotate about the origin first, then move to (cx, cy).
  constexpr int kPrepend = 0;  // MatrixOrderPrepend
  gdip::Call(gdip::Api().GdipTranslateWorldTransform, graphics.Get(), static_cast<float>(cx),
             static_cast<float>(cy), kPrepend);
  gdip::Call(gdip::Api().GdipRotateWorldTransform, graphics.Get(), degrees, kPrepend);
  // Drawing from (-width/2, -height/2) centres the picture on the origin: a 40 x 20 picture spans
  // -20..20 and -10..10.
  gdip::Call(gdip::Api().GdipDrawImageRectI, graphics.Get(), bitmap_.Get(), -width_ / 2,
             -height_ / 2, width_, height_);
}

void CImage::DrawPart(HDC dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws,
                      int hs) const {
  if (!IsLoaded()) return;
  const gdip::CGraphics graphics = gdip::GraphicsOn(dc);
  if (!graphics.Valid()) return;
  // Source rectangle in pixels; no attributes, no abort callback.
  gdip::Call(gdip::Api().GdipDrawImageRectRectI, graphics.Get(), bitmap_.Get(), xd, yd, wd, hd,
             xs, ys, ws, hs, gdip::kUnitPixel, nullptr, nullptr, nullptr);
}
