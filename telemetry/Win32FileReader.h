#pragma once

#include <string>

#include "common/Handle.h"
#include "telemetry/FileReader.h"

// Reads a file through a Win32 handle opened for reading (others may read
// it too). Open() false when the file cannot be opened.
class CWin32FileReader : public IFileReader {
 public:
  bool Open(const std::wstring& path);
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override;

 private:
  CHandle file_;
  uint64_t size_ = 0;
};
