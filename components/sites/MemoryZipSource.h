#pragma once

#include <minizip/ioapi.h>

#include <cstddef>

namespace sites {

// A ZIP archive in memory as minizip's file functions see it: nothing is
// written, reads and seeks stay inside the buffer.
class CMemoryZipSource {
 public:
  CMemoryZipSource(const void* data, size_t size);
  CMemoryZipSource(const CMemoryZipSource&) = delete;
  CMemoryZipSource& operator=(const CMemoryZipSource&) = delete;

  // The functions to hand to unzOpen2_64; valid while this object lives.
  zlib_filefunc64_def* Functions() { return &functions_; }

 private:
  static voidpf ZCALLBACK Open(voidpf opaque, const void* name, int mode);
  static uLong ZCALLBACK Read(voidpf opaque, voidpf stream, void* buffer, uLong size);
  static uLong ZCALLBACK Write(voidpf opaque, voidpf stream, const void* buffer, uLong size);
  static ZPOS64_T ZCALLBACK Tell(voidpf opaque, voidpf stream);
  static long ZCALLBACK Seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
  static int ZCALLBACK Close(voidpf opaque, voidpf stream);
  static int ZCALLBACK Error(voidpf opaque, voidpf stream);

  const unsigned char* data_;
  size_t size_;
  size_t position_ = 0;
  zlib_filefunc64_def functions_ = {};
};

}  // namespace sites
