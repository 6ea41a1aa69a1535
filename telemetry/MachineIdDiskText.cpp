/*
 * Turns raw disk answers into serial texts. An ATA IDENTIFY block gives its serial words with each
 * word's bytes swapped. A storage descriptor gives the text at its serial offset: hex-decoded when
 * it can be, else kept as it is when printable, then swapped in adjacent pairs. Both public
 * functions rest on the helpers of the unnamed namespace.
 */
#include "telemetry/MachineIdDiskText.h"

#include <windows.h>

#include <winioctl.h>

#include <cstring>
#include <utility>

namespace {

// Word 10 starts at byte 20 of the block, and 20 bytes span words 10 to 19.
constexpr std::size_t kSerialFirstWord = 10;
constexpr std::size_t kSerialBytes = 20;

bool IsPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

// A blank counts as the digit 0.
int HexDigit(char c) {
  if (c == ' ') return 0;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The decoded text when |text| is all hexadecimal digit pairs whose
// characters are printable or zero; the decoded text ends at a zero.
bool DecodeHexPairs(const std::string& text, std::string& decoded) {
  // An odd length cannot be digit pairs, so the caller falls back to the raw text.
  if (text.size() % 2 != 0) return false;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    const char c = static_cast<char>(high * 16 + low);
    if (c != 0 && !IsPrintable(c)) return false;
    bytes.push_back(c);
  }
  // With no zero byte, find answers npos and substr keeps every byte.
  decoded = bytes.substr(0, bytes.find('\0'));
  return true;
}

bool AllPrintable(const std::string& text) {
  for (const char c : text) {
    if (!IsPrintable(c)) return false;
  }
  return true;
}

void SwapPairs(std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) std::swap(text[i], text[i + 1]);
}

// The zero-ended text at the descriptor's serial offset; empty when the
// offset is not positive or lies outside the answer.
std::string RawDescriptorSerial(const std::vector<uint8_t>& descriptor) {
  // Only the offset field must lie inside the answer, not the whole structure; memcpy reads it
  // without alignment demands.
  const std::size_t field = offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset);
  if (descriptor.size() < field + sizeof(DWORD)) return std::string();
  LONG offset = 0;
  std::memcpy(&offset, descriptor.data() + field, sizeof(offset));
  if (offset <= 0 || static_cast<std::size_t>(offset) >= descriptor.size()) return std::string();
  const char* start = reinterpret_cast<const char*>(descriptor.data()) + offset;
  // strnlen stops at the answer's end when no zero byte follows the serial.
  return std::string(start, strnlen(start, descriptor.size() - offset));
}

}  // namespace

std::string TrimTrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string AtaSerialText(const uint8_t* identify) {
  std::string serial;
  const uint8_t* field = identify + 2 * kSerialFirstWord;
  for (std::size_t i = 0; i < kSerialBytes; i += 2) {
    // The word's second byte comes first, so bytes 'B','A' give "AB".
    for (const uint8_t byte : {field[i + 1], field[i]}) {
      if (byte == 0) return TrimTrailingBlanks(serial);
      serial.push_back(static_cast<char>(byte));
    }
  }
  return TrimTrailingBlanks(serial);
}

std::string DescriptorSerialText(const std::vector<uint8_t>& descriptor) {
  const std::string raw = RawDescriptorSerial(descriptor);
  std::string serial;
  // Example: raw "3231" decodes to "21" and the swap gives "12". Raw "AB-C" is not hex but is
  // printable, so it is kept and becomes "BAC-".
  if (!DecodeHexPairs(raw, serial)) serial = AllPrintable(raw) ? raw : std::string();
  SwapPairs(serial);
  return serial;
}
