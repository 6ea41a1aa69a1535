/*
 * Lets minizip read a ZIP archive straight from a caller's buffer. The constructor fills minizip's
 * function table with static callbacks whose opaque pointer is this object, so every callback
 * works on one shared read position. The buffer is not copied and must outlive the archive handle.
 * The position never passes size_, because Read clamps and Seek refuses.
 */
#include "components/sites/MemoryZipSource.h"

#include <cstring>

namespace sites {

namespace {

constexpr long kSeekFailed = -1;

CMemoryZipSource* Self(voidpf opaque) { return static_cast<CMemoryZipSource*>(opaque); }

}  // namespace

CMemoryZipSource::CMemoryZipSource(const void* data, size_t size)
    : data_(static_cast<const unsigned char*>(data)), size_(size) {
  functions_.zopen64_file = &CMemoryZipSource::Open;
  functions_.zread_file = &CMemoryZipSource::Read;
  functions_.zwrite_file = &CMemoryZipSource::Write;
  functions_.ztell64_file = &CMemoryZipSource::Tell;
  functions_.zseek64_file = &CMemoryZipSource::Seek;
  functions_.zclose_file = &CMemoryZipSource::Close;
  functions_.zerror_file = &CMemoryZipSource::Error;
  // Open returns this same pointer as the stream, so the callbacks ignore their stream argument.
  functions_.opaque = this;
}

voidpf ZCALLBACK CMemoryZipSource::Open(voidpf opaque, const void*, int mode) {
  // Reading only.
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  // Each open starts reading at the beginning of the buffer.
  Self(opaque)->position_ = 0;
  return opaque;
}

uLong ZCALLBACK CMemoryZipSource::Read(voidpf opaque, voidpf, void* buffer, uLong size) {
  CMemoryZipSource* self = Self(opaque);
  const size_t left = self->size_ - self->position_;
  // A read near the end returns fewer bytes: with 10 left and 64 asked it gives 10, and 0 once at
  // the end.
  const size_t count = size < left ? size : left;
  std::memcpy(buffer, self->data_ + self->position_, count);
  self->position_ += count;
  return static_cast<uLong>(count);
}

uLong ZCALLBACK CMemoryZipSource::Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK CMemoryZipSource::Tell(voidpf opaque, voidpf) { return Self(opaque)->position_; }

long ZCALLBACK CMemoryZipSource::Seek(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
  CMemoryZipSource* self = Self(opaque);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = self->position_;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = self->size_;
      break;
    default:
      return kSeekFailed;
  }
  // Offsets are unsigned here; anything past the end is refused.
  if (offset > self->size_ || base > self->size_ - offset) return kSeekFailed;
  // Example: with size 100, position 90 and SEEK_CUR by 20, the seek fails since 90 > 100 - 20;
  // from SEEK_END only offset 0 passes.
  self->position_ = static_cast<size_t>(base + offset);
  return 0;
}

int ZCALLBACK CMemoryZipSource::Close(voidpf, voidpf) { return 0; }

int ZCALLBACK CMemoryZipSource::Error(voidpf, voidpf) { return 0; }

}  // namespace sites
