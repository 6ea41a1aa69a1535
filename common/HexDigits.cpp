/*
 * Converts bytes to hexadecimal text by table lookup.
 */
#include "common/HexDigits.h"

std::string HexDigits(const void* bytes, size_t count, HexCase letters) {
  const char* digits = letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  const auto* data = static_cast<const unsigned char*>(bytes);
  std::string text;
  text.reserve(2 * count);
  for (size_t i = 0; i < count; ++i) {
    // The high nibble comes first, so byte 0x3C gives "3" then "C".
    text += digits[data[i] >> 4];
    text += digits[data[i] & 15];
  }
  return text;
}
