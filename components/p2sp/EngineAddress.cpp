/*
 * Checks the addresses a download may use. FetchableAddress reduces an address to an http or https
 * one, or to empty. SameSiteRedirect accepts a redirect only when it stays on the same scheme,
 * host and port, compared without regard to case. Both refuse text outside printable ASCII.
 */
#include "components/p2sp/EngineAddress.h"

#include <algorithm>
#include <cwctype>

namespace {

bool IsPrintableAscii(const std::wstring& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x20 && c <= 0x7E; });
}

bool StartsWithHttp(const std::wstring& address) {
  return address.rfind(L"http://", 0) == 0 || address.rfind(L"https://", 0) == 0;
}

// "scheme://host:port" of |address|, or empty when it has no "://".
std::wstring Origin(const std::wstring& address) {
  const size_t scheme = address.find(L"://");
  if (scheme == std::wstring::npos) return L"";
  return address.substr(0, address.find(L'/', scheme + 3));
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return towlower(x) == towlower(y);
         });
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

std::wstring SameSiteRedirect(const std::wstring& current, const std::wstring& location) {
  const std::wstring origin = Origin(current);
  if (origin.empty() || !IsPrintableAscii(location)) return L"";
  // A path on the current site ("//host/..." names another site).
  if (location.rfind(L"/", 0) == 0 && location.rfind(L"//", 0) != 0) return origin + location;
  const std::wstring target = Origin(location);
  if (target.empty() || !EqualsIgnoringCase(target, origin)) return L"";
  return location;
}
