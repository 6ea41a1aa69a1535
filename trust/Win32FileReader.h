#pragma once

#include <windows.h>

#include <string>

#include "common/Handle.h"
#include "trust/FileReader.h"

// Reads a file through a Win32 handle: one it opens itself for reading (others
// may read it too, nobody may write or delete it meanwhile), or one borrowed
// from a caller that keeps it open.
class CWin32FileReader : public IFileReader {
 public:
  // False when the file cannot be opened.
  bool Open(const std::wstring& path);
  // Reads through |file|, which stays the caller's; false when its size is
  // unknown.
  bool Attach(HANDLE file);
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override;

 private:
  bool ReadSize();

  CHandle owned_;
  HANDLE file_ = nullptr;
  uint64_t size_ = 0;
};
