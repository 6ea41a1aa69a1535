/*
 * Decides whether a redirect may be followed. The Location value is trimmed of blanks and widened
 * byte for byte. A scheme-relative target is given the current address's scheme. The result is
 * then put to the same allow-list as the configured download addresses.
 */
#include "engine/RedirectCheck.h"

#include "config/Product.h"

namespace {

constexpr char kBlanks[] = " \t\r\n";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Bytes above 127 stay above 127, so the allow-list refuses them.
std::wstring Widened(const std::string& text) {
  std::wstring wide;
  for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}

}  // namespace

bool IsRedirectAllowed(const std::string& location, const std::wstring& current) {
  std::wstring target = Widened(Trimmed(location));
  if (target.compare(0, 2, L"//") == 0) {
    const size_t colon = current.find(L':');
    target = (colon == std::wstring::npos ? std::wstring(L"http:") : current.substr(0, colon + 1)) +
             target;
  }
  return IsAllowedDownloadUrl(target);
}
