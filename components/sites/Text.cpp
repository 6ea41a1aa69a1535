/*
 * String helpers for the skin code: UTF-8 and UTF-16 conversion through the Windows code-page
 * functions, list splitting, and strict parsers for the decimal integers, eight-digit hex colours
 * and yes/no flags read from theme attributes.
 */
#include "components/sites/Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sites {

namespace {

constexpr size_t kColourDigits = 8;
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;

// Blanks are space, tab, CR and LF; an all-blank text gives an empty string.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool SameWord(const char* text, const char* word) { return _stricmp(text, word) == 0; }

}  // namespace

std::wstring WideFromUtf8(const char* text) {
  if (!text || !*text) return std::wstring();
  // With length -1 the count includes the final zero, so 1 means an empty text and 0 means a
  // failed conversion.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], length);
  // Drops the terminator that the second call wrote.
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The explicit length leaves out any terminator, so the result needs no trimming afterwards.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length,
                      nullptr, nullptr);
  return narrow;
}

std::wstring WideFromBstr(BSTR text) {
  return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The <= lets a text that ends in a separator still visit its empty tail; empty pieces are
  // dropped, so "a, ,b," gives "a" and "b".
  while (start <= text.size()) {
    const size_t end = text.find(separator, start);
    const std::string piece =
        Trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!piece.empty()) pieces.push_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return pieces;
}

bool ParseInteger(const char* text, long minimum, long maximum, long& value) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, kDecimalBase);
  // The whole text must be one number: "12px" stops at 'p' and is refused, and so is an overflow
  // that sets ERANGE.
  if (errno != 0 || end == text || *end != '\0') return false;
  if (parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

bool ParseColour(const char* text, DWORD& argb) {
  if (!text || (std::strncmp(text, "0x", 2) != 0 && std::strncmp(text, "0X", 2) != 0)) return false;
  const char* digits = text + 2;
  // Exactly eight hex digits must follow the prefix, so "0xFF0000" (six digits) is refused rather
  // than read with zero alpha.
  if (std::strlen(digits) != kColourDigits) return false;
  if (std::strspn(digits, "0123456789abcdefABCDEF") != kColourDigits) return false;
  // Eight hex digits fit in 32 bits, so the conversion cannot overflow the DWORD.
  argb = static_cast<DWORD>(std::strtoul(digits, nullptr, kHexBase));
  return true;
}

bool ParseFlag(const char* text, bool fallback) {
  if (!text) return fallback;
  if (SameWord(text, "1") || SameWord(text, "true") || SameWord(text, "yes")) return true;
  if (SameWord(text, "0") || SameWord(text, "false") || SameWord(text, "no")) return false;
  return fallback;
}

}  // namespace sites
