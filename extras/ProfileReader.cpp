/*
 * Reads INI values through GetPrivateProfileStringW into a fixed buffer, turns them into numbers
 * and splits comma lists without dropping empty places.
 */
#include "extras/ProfileReader.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwchar>

#include "common/TextConvert.h"

namespace {
constexpr int kDecimal = 10;
}

std::wstring CProfileReader::Text(const std::wstring& section, const std::wstring& key) const {
  // One extra character holds the terminator. The call returns the count without it, 512 at most,
  // and the resize drops the terminator and the unused tail.
  std::wstring value(kMaxValueChars + 1, L'\0');
  const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", &value[0],
                                                static_cast<DWORD>(value.size()), path_.c_str());
  value.resize(length);
  return value;
}

int64_t CProfileReader::Number(const std::wstring& section, const std::wstring& key,
                               int64_t fallback) const {
  const std::wstring text = TrimWhite(Text(section, key));
  if (text.empty()) return fallback;
  // wcstoll stops at the first non-digit: "12abc" gives 12, while "abc" gives 0 rather than the
  // fallback.
  return std::wcstoll(text.c_str(), nullptr, kDecimal);
}

int CProfileReader::Integer(const std::wstring& section, const std::wstring& key,
                            int fallback) const {
  // A value such as 3000000000 is clamped to 2147483647.
  return static_cast<int>(std::clamp<int64_t>(Number(section, key, fallback), INT_MIN, INT_MAX));
}

std::vector<std::wstring> SplitCommaList(const std::wstring& list) {
  std::vector<std::wstring> names;
  size_t start = 0;
  // The <= lets the end yield one last, possibly empty, name: "a, ,b," gives a, empty, b, empty.
  while (start <= list.size()) {
    size_t end = list.find(L',', start);
    if (end == std::wstring::npos) end = list.size();
    names.push_back(TrimWhite(list.substr(start, end - start)));
    start = end + 1;
  }
  return names;
}
