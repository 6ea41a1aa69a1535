#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "trust/FileReader.h"
#include "trust/SignatureTrailer.h"
#include "tests/support/TestFiles.h"

// What the signature tests share: the signed fixtures made at build time
// and a file reader over bytes in memory.
namespace trusttest {

// <test folder>\fixtures\<name>.
inline std::wstring Fixture(const wchar_t* name) {
  return testfiles::Beside(std::wstring(L"fixtures\\") + name);
}

// |bytes| read as a file; a read past the end fails as on disk.
class CBytesReader : public IFileReader {
 public:
  explicit CBytesReader(const testfiles::Bytes& bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    if (size != 0) std::memcpy(buffer, bytes_.data() + offset, size);
    return true;
  }

 private:
  const testfiles::Bytes& bytes_;
};

// The PE layout of |bytes| (isPe false for any other file).
inline trailer::PeLayout LayoutOf(const testfiles::Bytes& bytes) {
  CBytesReader reader(bytes);
  trailer::PeLayout layout;
  trailer::ReadPeLayout(reader, &layout);
  return layout;
}

}  // namespace trusttest
