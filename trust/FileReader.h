#pragma once

#include <cstddef>
#include <cstdint>

// Random-access reading of one file, implemented by the installer over
// Win32 and by the host signing tool over the C library.
class IFileReader {
 public:
  virtual ~IFileReader() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly |size| bytes at |offset|; false on any shortfall.
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
};
