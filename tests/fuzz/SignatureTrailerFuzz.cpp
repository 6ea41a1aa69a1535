// A file checked for the maker's signatures: the PE layout, the certificate
// table, the trailer and the legacy record are read from the input as the
// file check reads them from disk, and both schemes are checked with the
// test keys.
#include <algorithm>
#include <cstring>

#include "FuzzInput.h"
#include "MakerKeys.h"
#include "trust/SignatureSchemes.h"
#include "trust/SignatureTrailer.h"

namespace {

// The input as a file; reads past its end fail as on disk.
class CMemoryFile : public IFileReader {
 public:
  CMemoryFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (offset > size_ || size > size_ - offset) return false;
    if (size != 0) std::memcpy(buffer, data_ + offset, size);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryFile file(data, size);
  trailer::PeLayout layout;
  if (trailer::ReadPeLayout(file, &layout)) {
    fuzz::Require(layout.isPe);
    fuzz::Require(trailer::AttachedCertificateSize(layout, size) <= size);
  }
  uint64_t offset = 0;
  if (trailer::TrailerOffset(layout, size, &offset)) fuzz::Require(offset + trailer::kSize <= size);

  const RsaKeyLayout trailerKey{maker_keys::kTrailer, sizeof(maker_keys::kTrailer)};
  CheckTrailerSignature(file, trailerKey);
  const RsaKeyLayout legacyKeys[] = {
      {maker_keys::kLegacy0, sizeof(maker_keys::kLegacy0)},
      {maker_keys::kLegacy1, sizeof(maker_keys::kLegacy1)},
      {maker_keys::kLegacy2, sizeof(maker_keys::kLegacy2)},
      {maker_keys::kLegacy3, sizeof(maker_keys::kLegacy3)},
  };
  CheckLegacySignature(file, legacyKeys, std::size(legacyKeys));
  return 0;
}
