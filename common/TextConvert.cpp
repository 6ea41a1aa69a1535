/*
 * Converts and tests text: ANSI and ASCII conversion, case-insensitive comparison, GUID
 * formatting, trimming and decimal parsing, where ParsePortNumber narrows ParseDecimal to digits
 * only within the port range.
 */
#include "common/TextConvert.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

std::string ToAnsi(const std::wstring& text) {
  // A length of -1 makes the count include the terminator, which is cut off after the second pass.
  const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n) - 1);
  return out;
}

bool IsPrintableAscii(const std::wstring& text) {
  constexpr wchar_t kFirst = 0x20, kLast = 0x7E;
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= kFirst && c <= kLast; });
}

bool UrlToAscii(const std::wstring& url, std::string* ascii) {
  if (!IsPrintableAscii(url)) return false;
  // Every character is below 0x7F here, so narrowing each one to char keeps its value.
  ascii->assign(url.begin(), url.end());
  return true;
}

std::wstring ToLower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

std::wstring GuidText(const GUID& g) {
  wchar_t text[40];
  swprintf(text, 40, L"{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}",
           static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
           g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

namespace {

constexpr wchar_t kWhite[] = L" \t\r\n\v\f";

}  // namespace

std::wstring TrimWhite(const std::wstring& text) {
  const size_t first = text.find_first_not_of(kWhite);
  if (first == std::wstring::npos) return std::wstring();
  const size_t last = text.find_last_not_of(kWhite);
  return text.substr(first, last - first + 1);
}

bool ParsePortNumber(const std::wstring& text, uint16_t* port) {
  constexpr size_t kMostDigits = 5;
  constexpr int kHighestPort = 65535;
  // At most five digits and nothing else, so ParseDecimal never sees a sign or blanks. "65536"
  // passes this check but fails the range below, "0" fails that range too, and "08080" gives 8080.
  if (text.empty() || text.size() > kMostDigits || text.find_first_not_of(L"0123456789") != std::wstring::npos) {
    return false;
  }
  const int value = ParseDecimal(text);
  if (value < 1 || value > kHighestPort) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

int ParseDecimal(const std::wstring& text) {
  size_t i = text.find_first_not_of(kWhite);
  if (i == std::wstring::npos) return 0;
  bool negative = false;
  if (text[i] == L'+' || text[i] == L'-') negative = text[i++] == L'-';
  long long value = 0;
  // Stops once the value passes INT_MAX + 1, so no long input overflows. "-2147483648" reaches
  // 2147483648 and negates to INT_MIN, while "99999999999" stops early and clamps to INT_MAX.
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
