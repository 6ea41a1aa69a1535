#pragma once

#include <map>
#include <string>

#include "common/TextConvert.h"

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
  // Values are wiped before their buffers go.
  virtual ~CCommandParser();
  CCommandParser(const CCommandParser&) = default;
  CCommandParser& operator=(const CCommandParser& other);

  // Fills the map from |commandLine|; |ownPath| is the installer's own file
  // path, whose "S_" name prefix also makes the run silent.
  void Parse(const std::wstring& commandLine);
  void Parse(const std::wstring& commandLine, const std::wstring& ownPath);

  bool HasKey(const std::wstring& key) const;
  // Inserts only when the key is absent: an existing value is kept.
  void Set(const std::wstring& key, const std::wstring& value);
  // Removes the key; its value is wiped first.
  void Remove(const std::wstring& key);
  // The key's value ("" when absent), removed from the map as Remove does.
  std::wstring Take(const std::wstring& key);
  // Removes every switch of kCredentialSwitches.
  void RemoveCredentialSwitches();
  // True when a switch of kCredentialSwitches is in the map.
  bool HasCredentialSwitch() const;
  std::wstring ToString() const;
  // ToString with the value of every credential switch shown as "***": the
  // form a log may hold.
  std::wstring ToMaskedString() const;

  bool Silent() const { return silent_ != 0; }
  const Map& Entries() const { return map_; }

  // Value lookups on this instance.
  int IntOf(const std::wstring& key, int defaultValue) const;
  std::wstring StringOf(const std::wstring& key, const std::wstring& defaultValue) const;
  void StoreInt(const std::wstring& key, int number);

  // The process-wide instance and the operations that always act on it.
  static CCommandParser& Global();
  static bool IsSilent();
  static int GetInt(const std::wstring& key, int defaultValue);
  static std::wstring GetString(const std::wstring& key, const std::wstring& defaultValue);
  static void SetInt(const std::wstring& key, int number);

 private:
  void Clear();

  int silent_ = 0;
  Map map_;
};

// The switches that carry an account. They never reach a command line but
// the run-as-user hand-over's, and their values are wiped when they go.
inline constexpr const wchar_t* kCredentialSwitches[] = {L"/USER", L"/PASSWORD", L"/PASSWORDENC",
                                                         L"/DOMAIN"};

// The switch that names the run log's file; the client setup never sees it.
inline constexpr wchar_t kLogSwitch[] = L"/log";

// |commandLine| as a log may hold it: unchanged when it has no credential
// switch, otherwise the switch map's text with those values shown as "***".
std::wstring MaskCredentials(const std::wstring& commandLine);

// True for a key of kCredentialSwitches, compared as the switch map does.
bool IsCredentialSwitch(const std::wstring& key);

