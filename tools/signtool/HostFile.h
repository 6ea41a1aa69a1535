/*
 * Declares the whole-file helpers and a memory-backed IFileReader that the signing tool uses to
 * parse files it has already loaded.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trust/FileReader.h"

using ByteVector = std::vector<uint8_t>;

bool ReadWholeFile(const std::string& path, ByteVector* bytes);
bool WriteWholeFile(const std::string& path, const ByteVector& bytes);

// Reads from bytes held in memory.
class CMemoryReader : public IFileReader {
 public:
  explicit CMemoryReader(const ByteVector& bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override;

 private:
  // This is only a reference, so the vector must outlive the reader.
  const ByteVector& bytes_;
};
