/*
 * Provides whole-file reading and writing for the signing tool, plus a reader over bytes held in
 * memory. Writes go to a sibling file that is then renamed over the target.
 */
#include "tools/signtool/HostFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {
struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
}  // namespace

bool ReadWholeFile(const std::string& path, ByteVector* bytes) {
  std::unique_ptr<FILE, FileCloser> f(fopen(path.c_str(), "rb"));
  if (!f) return false;
  bytes->clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), f.get())) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
  return !ferror(f.get());
}

bool WriteWholeFile(const std::string& path, const ByteVector& bytes) {
  // Writing to a separate file and renaming it leaves the original untouched if any write step
  // fails.
  const std::string temp = path + ".signing";
  {
    std::unique_ptr<FILE, FileCloser> f(fopen(temp.c_str(), "wb"));
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
    if (fflush(f.get()) != 0) return false;
  }
  struct stat old;
  // The target's permission bits are copied onto the new file. If the target does not exist yet,
  // the temp file keeps its default mode.
  if (stat(path.c_str(), &old) == 0) chmod(temp.c_str(), old.st_mode & 07777);
  return rename(temp.c_str(), path.c_str()) == 0;
}

bool CMemoryReader::ReadAt(uint64_t offset, void* buffer, size_t size) {
  // The request is compared against the bytes remaining after offset, so offset plus size can
  // never overflow.
  if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
  std::memcpy(buffer, bytes_.data() + offset, size);
  return true;
}
