#pragma once

#include <map>
#include <string>

// The installer's switch map: "/key=value" arguments, keys compared without
// regard to letter case and keeping the spelling of their first occurrence.
// One process-wide instance is filled from the command line at start; local
// instances edit command lines handed to other processes.
class CCommandParser {
 public:
  struct KeyLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
  };
  using Map = std::map<std::wstring, std::wstring, KeyLess>;

  CCommandParser() = default;
  virtual ~CCommandParser() = default;

  // Fills the map from |commandLine|; |ownPath| is the installer's own file
  // path, whose "S_" name prefix also makes the run silent.
  void Parse(const std::wstring& commandLine);
  void Parse(const std::wstring& commandLine, const std::wstring& ownPath);

  bool HasKey(const std::wstring& key) const;
  // Inserts only when the key is absent: an existing value is kept.
  void Set(const std::wstring& key, const std::wstring& value);
  void Remove(const std::wstring& key);
  std::wstring ToString() const;

  bool Silent() const { return silent_ != 0; }
  const Map& Entries() const { return map_; }

  // Value lookups on this instance.
  int IntOf(const std::wstring& key, int defaultValue) const;
  std::wstring StringOf(const std::wstring& key, const std::wstring& defaultValue) const;
  void StoreInt(const std::wstring& key, int number);

  // The process-wide instance and the operations that always act on it.
  static CCommandParser& Global();
  static int IsSilent();
  static int GetInt(const std::wstring& key, int defaultValue);
  static std::wstring GetString(const std::wstring& key, const std::wstring& defaultValue);
  static void SetInt(const std::wstring& key, int number);

 private:
  int silent_ = 0;
  Map map_;
};

// White space at both ends removed.
std::wstring TrimWhite(const std::wstring& text);
// Decimal conversion as the C library does it: leading white space, optional
// sign, digits up to the first non-digit; no digits gives 0. Clamped to int.
int ParseDecimal(const std::wstring& text);
