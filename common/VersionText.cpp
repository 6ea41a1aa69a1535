/*
 * Compares dotted versions by parsing up to four 16-bit parts into two 32-bit pairs and comparing
 * those. It also reads a file's fixed version from its version resource into the same dotted form.
 */
#include "common/VersionText.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/TextConvert.h"

namespace {

struct VersionPairs {
  int64_t high = 0;
  int64_t low = 0;
};

VersionPairs Parse(const std::wstring& text) {
  uint16_t parts[4] = {};
  size_t start = 0;
  // Empty text still runs once: the substring of the rest is empty and parses to 0. With "1.2.3"
  // the parts become 1, 2, 3 and 0, giving the pairs 65538 and 196608.
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    const size_t dot = text.find(L'.', start);
    // With no further dot, dot is npos, so the substring runs to the end; a part of 65536 or more
    // keeps only its low 16 bits.
    parts[i] = static_cast<uint16_t>(ParseDecimal(text.substr(start, dot - start)));
    if (dot == std::wstring::npos) break;
    start = dot + 1;
  }
  return VersionPairs{int64_t{parts[0]} * 65536 + parts[1], int64_t{parts[2]} * 65536 + parts[3]};
}

int32_t Saturated(int64_t difference) {
  if (difference > INT32_MAX) return INT32_MAX;
  if (difference < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(difference);
}

}  // namespace

int32_t CompareVersion(const std::wstring& a, const std::wstring& b) {
  const VersionPairs x = Parse(a), y = Parse(b);
  // The pairs reach 2^32: the difference saturates instead of wrapping, so
  // a first part of 32768 or more cannot turn the answer's sign round.
  if (x.high != y.high) return Saturated(x.high - y.high);
  return Saturated(x.low - y.low);
}

bool GetFileVersionText(const std::wstring& path, std::wstring* text, unsigned maxResourceBytes) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0 || size > maxResourceBytes) return false;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The root query "\\" returns the VS_FIXEDFILEINFO block, and its length is checked before its
  // fields are read.
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  wchar_t buffer[64];
  swprintf(buffer, 64, L"%d.%d.%d.%d", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
           HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
  *text = buffer;
  return true;
}
