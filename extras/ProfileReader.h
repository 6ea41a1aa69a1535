#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads one profile (INI) file through the platform's profile reader.
// Values are read up to 512 characters; a longer value is cut there.
class CProfileReader {
 public:
  static constexpr size_t kMaxValueChars = 512;

  explicit CProfileReader(std::wstring path) : path_(std::move(path)) {}

  const std::wstring& Path() const { return path_; }
  // The value, or empty when the key is absent.
  std::wstring Text(const std::wstring& section, const std::wstring& key) const;
  // The decimal value (leading digits, optional sign); |fallback| when the
  // key is absent or empty.
  int64_t Number(const std::wstring& section, const std::wstring& key, int64_t fallback) const;
  // Number, kept within the range of int.
  int Integer(const std::wstring& section, const std::wstring& key, int fallback) const;

 private:
  std::wstring path_;
};

// |list| split at "," with white space trimmed; an empty name stays in its
// place, so that the names after it keep their positions.
std::vector<std::wstring> SplitCommaList(const std::wstring& list);
