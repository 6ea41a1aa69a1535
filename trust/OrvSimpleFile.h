#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "common/Handle.h"

// A small read-only file: open, size, seek, read and an MD5 of its start.
// Every operation answers failure on a closed file.
class COrvSimpleFile {
 public:
  enum Origin { kBegin = 0, kCurrent = 1, kEnd = 2 };

  bool Open(const std::wstring& path);
  // Reads through a duplicate of |file|, a handle the caller keeps open.
  bool OpenDuplicate(HANDLE file, const std::wstring& path);
  bool IsOpen() const { return file_.Valid(); }
  // -1 when closed.
  int64_t Size() const;
  // The new position, or -1.
  int64_t Seek(int64_t distance, Origin origin);
  int64_t Rewind() { return Seek(0, kBegin); }
  // Bytes read, or -1 on failure or a count below 1.
  int64_t Read(void* buffer, int64_t count);
  // MD5 of the first |count| bytes (the whole file when |count| is -1 or
  // larger than the file), read from the start in 32768-byte blocks.
  bool Digest(int64_t count, std::array<uint8_t, 16>* md5);
  void Close();
  const std::wstring& Path() const { return path_; }

 private:
  CHandle file_;
  std::wstring path_;
};
