/*
 * Wraps one Win32 file handle for the descriptor check, opened by path or by duplicating a
 * caller's handle, and offers size, seek, read and an MD5 of a leading range. Digest is built on
 * Size, Rewind and Read, so it leaves the position at the end of the hashed range. Close, which
 * also runs at the start of each open, drops both the handle and the stored path.
 */
#include "trust/OrvSimpleFile.h"

#include <windows.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <vector>

bool COrvSimpleFile::Open(const std::wstring& path) {
  Close();
  file_.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_.Valid()) return false;
  // The stored path is cut to MAX_PATH characters.
  path_ = path.substr(0, MAX_PATH);
  return true;
}

bool COrvSimpleFile::OpenDuplicate(HANDLE file, const std::wstring& path) {
  Close();
  HANDLE duplicate = nullptr;
  // The duplicate has the original's access and is not inheritable. Both handles refer to the same
  // file object, so seeks and reads here also move the position seen through the caller's handle.
  if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return false;
  }
  file_.Reset(duplicate);
  path_ = path.substr(0, MAX_PATH);
  return true;
}

int64_t COrvSimpleFile::Size() const {
  LARGE_INTEGER size;
  if (!file_.Valid() || !GetFileSizeEx(file_.Get(), &size)) return -1;
  return size.QuadPart;
}

// The Origin values equal FILE_BEGIN, FILE_CURRENT and FILE_END, so they go to SetFilePointerEx
// unchanged.
int64_t COrvSimpleFile::Seek(int64_t distance, Origin origin) {
  LARGE_INTEGER move, position;
  move.QuadPart = distance;
  if (!file_.Valid() || !SetFilePointerEx(file_.Get(), move, &position, origin)) return -1;
  return position.QuadPart;
}

int64_t COrvSimpleFile::Read(void* buffer, int64_t count) {
  // ReadFile takes a 32-bit count, and the upper bound keeps the cast below from wrapping. A short
  // count at end of file is returned as it is.
  if (!file_.Valid() || count < 1 || count > 0x7FFFFFFF) return -1;
  DWORD read = 0;
  if (!ReadFile(file_.Get(), buffer, static_cast<DWORD>(count), &read, nullptr)) return -1;
  return read;
}

bool COrvSimpleFile::Digest(int64_t count, std::array<uint8_t, 16>* md5) {
  const int64_t size = Size();
  if (size < 0 || Rewind() != 0) return false;
  if (count < 0 || count > size) count = size;
  constexpr int64_t kBlock = 32768;
  std::vector<uint8_t> buffer(kBlock);
  MD5_CTX ctx;
  MD5_Init(&ctx);
  for (int64_t left = count; left > 0;) {
    // For example, 70000 bytes are read as 32768, 32768 and 4464; any short read fails the digest.
    const int64_t want = left < kBlock ? left : kBlock;
    if (Read(buffer.data(), want) != want) return false;
    MD5_Update(&ctx, buffer.data(), static_cast<size_t>(want));
    left -= want;
  }
  MD5_Final(md5->data(), &ctx);
  return true;
}

void COrvSimpleFile::Close() {
  file_.Reset();
  path_.clear();
}
