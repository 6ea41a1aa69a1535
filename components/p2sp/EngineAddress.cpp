#include "components/p2sp/EngineAddress.h"

#include <algorithm>

namespace {

bool IsPrintableAscii(const std::wstring& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x20 && c <= 0x7E; });
}

bool StartsWithHttp(const std::wstring& address) {
  return address.rfind(L"http://", 0) == 0 || address.rfind(L"https://", 0) == 0;
}

}  // namespace

std::wstring FetchableAddress(const std::wstring& address) {
  if (!IsPrintableAscii(address)) return L"";
  std::wstring result = address;
  const size_t pdown = address.find(L"pdown://");
  if (pdown != std::wstring::npos) {
    const size_t http = address.find(L"http://", pdown);
    result = http != std::wstring::npos ? address.substr(http) : address.substr(0, pdown);
  }
  return StartsWithHttp(result) ? result : L"";
}
