/*
 * Decodes the Base64 form of a password given on the command line into wide text, zeroing each
 * intermediate copy once it has been used.
 */
#include "startup/ElevationBase64.h"

#include <windows.h>

#include "common/TextConvert.h"

namespace {

// The six-bit value of a Base64 letter, or -1.
int LetterValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

size_t PaddingOf(const std::string& text) {
  // The caller has checked that the size is a nonzero multiple of four, so both last positions
  // exist.
  if (text[text.size() - 1] != '=') return 0;
  return text[text.size() - 2] == '=' ? 2 : 1;
}

bool IsWellFormed(const std::string& text, size_t padding) {
  const size_t letters = text.size() - padding;
  for (size_t i = 0; i < letters; ++i) {
    // Padding may sit only at the end; a "=" anywhere else is not a letter and rejects the text.
    if (LetterValue(text[i]) < 0) return false;
  }
  return true;
}

std::wstring FromAnsi(const std::string& text) {
  // With length -1 the count includes the terminator, which the resize below drops.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0], n);
  out.resize(static_cast<size_t>(n) - 1);
  return out;
}

void Wipe(std::string& text) {
  if (!text.empty()) SecureZeroMemory(&text[0], text.size());
}

}  // namespace

std::optional<std::string> DecodeBase64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  const size_t padding = PaddingOf(text);
  if (!IsWellFormed(text, padding)) return std::nullopt;

  std::string out;
  // Each four letters carry 24 bits, written out as three bytes.
  out.reserve(text.size() / 4 * 3);
  for (size_t group = 0; group < text.size(); group += 4) {
    unsigned long bits = 0;
    for (size_t i = 0; i < 4; ++i) {
      const int value = LetterValue(text[group + i]);
      // Padding letters add zero bits. Example: eight letters ending in one "=" decode to six
      // bytes, and the resize below keeps five.
      bits = (bits << 6) | static_cast<unsigned long>(value < 0 ? 0 : value);
    }
    out.push_back(static_cast<char>((bits >> 16) & 0xFF));
    out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    out.push_back(static_cast<char>(bits & 0xFF));
  }
  out.resize(out.size() - padding);
  return out;
}

std::wstring PasswordFromBase64(const std::wstring& text) {
  std::string ansi = ToAnsi(text);
  std::optional<std::string> bytes = DecodeBase64(ansi);
  Wipe(ansi);
  // Text that is not Base64 gives an empty password.
  if (!bytes) return std::wstring();
  // The bytes are a zero-terminated ANSI string.
  std::string password(bytes->c_str());
  // The copy above stops at the first zero byte, so anything after it is dropped; the decoded
  // bytes are then zeroed.
  Wipe(*bytes);
  // The wide result is not wiped here; it belongs to the caller.
  std::wstring wide = FromAnsi(password);
  Wipe(password);
  return wide;
}
