/*
 * Loads an RTF file into memory and feeds it to a rich edit control. ReadRtfFile checks the size
 * bounds and the leading "{\rtf" before handing back the bytes. StreamRtfInto then streams them
 * through ReadSource, which hands out slices of the string from an offset that StreamSource keeps
 * between callbacks.
 */
#include "components/agreement_viewer/RtfContent.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

#include "common/Handle.h"

namespace {

constexpr char kRtfStart[] = "{\\rtf";
constexpr DWORD kReadChunk = 64 * 1024;

struct StreamSource {
  const std::string* text;
  size_t offset;
};

// Each call copies up to |wanted| bytes from the saved offset. Once the offset reaches the end, it
// reports 0 bytes, which ends the stream, and returning 0 tells the control no error occurred.
DWORD CALLBACK ReadSource(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  const size_t left = source->text->size() - source->offset;
  const size_t count = std::min(left, static_cast<size_t>(wanted));
  std::memcpy(buffer, source->text->data() + source->offset, count);
  source->offset += count;
  *given = static_cast<LONG>(count);
  return 0;
}

bool ReadAll(HANDLE file, size_t size, std::string* bytes) {
  bytes->assign(size, '\0');
  for (size_t offset = 0; offset < size;) {
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size - offset, kReadChunk));
    DWORD got = 0;
    // A zero-byte read means the file ended before its reported size; without this check the
    // offset would never advance and the loop would not end.
    if (!ReadFile(file, &(*bytes)[offset], wanted, &got, nullptr) || got == 0) return false;
    offset += got;
  }
  return true;
}

}  // namespace

bool ReadRtfFile(const std::wstring& path, size_t maxBytes, std::string* rtf) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file.Valid() || !GetFileSizeEx(file.Get(), &size)) return false;
  // A file shorter than the five bytes of the marker cannot hold it, so a 4-byte file is refused
  // before any read.
  if (size.QuadPart < static_cast<LONGLONG>(sizeof(kRtfStart) - 1) ||
      size.QuadPart > static_cast<LONGLONG>(maxBytes)) {
    return false;
  }
  std::string bytes;
  if (!ReadAll(file.Get(), static_cast<size_t>(size.QuadPart), &bytes)) return false;
  if (bytes.compare(0, sizeof(kRtfStart) - 1, kRtfStart) != 0) return false;
  *rtf = std::move(bytes);
  return true;
}

bool StreamRtfInto(HWND edit, const std::string& rtf) {
  // The control takes no more than 32767 characters unless told otherwise.
  SendMessageW(edit, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(rtf.size()));
  StreamSource source = {&rtf, 0};
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = ReadSource;
  const LRESULT characters = SendMessageW(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  return stream.dwError == 0 && characters > 0;
}
