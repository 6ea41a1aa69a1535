#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Deterministic hostile inputs for the robustness tables: a fixed seed gives
// the same inputs on every machine and build (std::mt19937 is fully
// specified; only its raw output is used, never a distribution).
namespace seeded {

using Bytes = std::vector<uint8_t>;

class CRandom {
 public:
  explicit CRandom(uint32_t seed) : engine_(seed) {}
  // A number in [0, bound); 0 when bound is 0.
  uint32_t Below(uint32_t bound) { return bound == 0 ? 0 : static_cast<uint32_t>(engine_() % bound); }
  bool OneIn(uint32_t chances) { return Below(chances) == 0; }
  uint8_t Byte() { return static_cast<uint8_t>(engine_()); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[Below(static_cast<uint32_t>(items.size()))]; }

 private:
  std::mt19937 engine_;
};

// No mutant grows past this.
inline constexpr size_t kMostBytes = 1 << 20;

// Values that break size and count arithmetic.
inline const std::vector<uint32_t>& ExtremeWords() {
  static const std::vector<uint32_t> words = {0,          1,          0x7F,       0x80,
                                              0xFF,       0x7FFF,     0x8000,     0xFFFF,
                                              0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
  return words;
}

// Numbers written as text that break parsing and arithmetic.
inline const std::vector<std::string>& ExtremeNumbers() {
  static const std::vector<std::string> numbers = {
      "0", "-1", "2147483647", "2147483648", "-2147483649", "4294967296", "99999999999999999999",
      "1e308", "-0", "0x10", "+5", "1.5", "", "NaN"};
  return numbers;
}

// The first run of digits at or after |at| replaced by |number|; false when
// there is none.
inline bool ReplaceNumber(Bytes& bytes, size_t at, const std::string& number) {
  while (at < bytes.size() && (bytes[at] < '0' || bytes[at] > '9')) ++at;
  if (at == bytes.size()) return false;
  size_t end = at;
  while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
  bytes.erase(bytes.begin() + at, bytes.begin() + end);
  bytes.insert(bytes.begin() + at, number.begin(), number.end());
  return true;
}

// One to four edits of |input|: bits flipped, bytes set to extremes, a
// little-endian word overwritten with an extreme value, a number written as
// text replaced by an extreme one, a cut, random bytes inserted, a slice
// repeated or removed.
inline Bytes Mutate(const Bytes& input, CRandom& random) {
  Bytes bytes = input;
  const uint32_t edits = 1 + random.Below(4);
  for (uint32_t edit = 0; edit < edits; ++edit) {
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    const uint32_t at = random.Below(size + 1);
    switch (random.Below(8)) {
      case 0:
        if (at < size) bytes[at] ^= static_cast<uint8_t>(1u << random.Below(8));
        break;
      case 1:
        if (at < size) bytes[at] = random.Pick(std::vector<uint8_t>{0, 0x7F, 0x80, 0xFF, '"', '%', '\\'});
        break;
      case 2:
        if (at + 4 <= size) {
          const uint32_t word = random.Pick(ExtremeWords());
          for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(word >> (8 * i));
        }
        break;
      case 3:
        bytes.resize(at);
        break;
      case 7:
        ReplaceNumber(bytes, at, random.Pick(ExtremeNumbers()));
        break;
      case 4: {
        const uint32_t count = 1 + random.Below(64);
        Bytes noise(count);
        for (uint8_t& b : noise) b = random.Byte();
        bytes.insert(bytes.begin() + at, noise.begin(), noise.end());
        break;
      }
      case 5: {
        const uint32_t length = random.Below(size - at + 1);
        const Bytes slice(bytes.begin() + at, bytes.begin() + at + length);
        for (uint32_t copies = random.Below(8); copies > 0 && bytes.size() + length <= kMostBytes;
             --copies) {
          bytes.insert(bytes.begin() + at, slice.begin(), slice.end());
        }
        break;
      }
      default:
        bytes.erase(bytes.begin() + at, bytes.begin() + at + random.Below(size - at + 1));
        break;
    }
  }
  return bytes;
}

// Hostile pieces joined at random: each input is 1 to |most| of |pieces|,
// sometimes with a random character between them.
inline std::wstring Joined(CRandom& random, const std::vector<std::wstring>& pieces, uint32_t most) {
  std::wstring text;
  for (uint32_t count = 1 + random.Below(most); count > 0; --count) {
    text += random.Pick(pieces);
    if (random.OneIn(4)) text += static_cast<wchar_t>(1 + random.Below(0xFFFE));
  }
  return text;
}

}  // namespace seeded
