/*
 * Reads a file at absolute offsets through a Win32 handle, owned or borrowed; Open and Attach both
 * cache the size, and ReadAt refuses any range past that cached size.
 */
#include "trust/Win32FileReader.h"

bool CWin32FileReader::Open(const std::wstring& path) {
  owned_.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  file_ = owned_.Get();
  if (owned_.Valid() && ReadSize()) return true;
  // A handle whose size cannot be read is closed, leaving the reader empty.
  owned_.Reset();
  file_ = nullptr;
  return false;
}

bool CWin32FileReader::Attach(HANDLE file) {
  // A handle this reader opened earlier is closed first; the attached one is never closed here.
  owned_.Reset();
  file_ = file;
  if (file_ && file_ != INVALID_HANDLE_VALUE && ReadSize()) return true;
  file_ = nullptr;
  return false;
}

bool CWin32FileReader::ReadSize() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file_, &size)) return false;
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

bool CWin32FileReader::ReadAt(uint64_t offset, void* buffer, size_t size) {
  // Testing offset first keeps size_ - offset from wrapping: with size_ 100, offset 90 and size
  // 20, the read is refused.
  if (!file_ || offset > size_ || size > size_ - offset) return false;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file_, position, nullptr, FILE_BEGIN)) return false;
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    // ReadFile takes a DWORD count, so large reads go in 256 MiB chunks; a zero-byte read means
    // the file ended early and fails.
    const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!ReadFile(file_, out, chunk, &read, nullptr) || read == 0) return false;
    out += read;
    size -= read;
  }
  return true;
}
