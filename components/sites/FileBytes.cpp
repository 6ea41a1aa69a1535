/*
 * Reads a whole file into a string in chunks, refusing any file whose reported size exceeds the
 * caller's limit.
 */
#include "components/sites/FileBytes.h"

#include <algorithm>

#include "common/Handle.h"
#include "components/sites/Results.h"

namespace sites {

namespace {

constexpr DWORD kReadChunk = 1u << 16;

HRESULT LastError() { return HRESULT_FROM_WIN32(GetLastError()); }

}  // namespace

HRESULT ReadFileBounded(const std::wstring& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return LastError();
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size)) return LastError();
  // Checked before allocating, so an oversized file costs no memory; a size exactly equal to
  // maxBytes is accepted.
  if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
    return kErrTooLarge;
  }
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    // At most 65536 bytes per ReadFile call, whose count is a DWORD.
    const DWORD want =
        static_cast<DWORD>(std::min(static_cast<size_t>(kReadChunk), bytes.size() - done));
    DWORD got = 0;
    if (!ReadFile(file.Get(), &bytes[done], want, &got, nullptr)) return LastError();
    // Zero bytes read means the end of the file came early.
    if (got == 0) break;
    done += got;
  }
  // The file may have shrunk since its size was taken.
  bytes.resize(done);
  return S_OK;
}

}  // namespace sites
