/*
 * Splits a command line into case-insensitive /key=value switches and keeps them in a map whose
 * values are zeroed before they are dropped, since a switch can carry a password. Parse uses the
 * shell's argument splitter, keeps the first value given for each key, and sets the silent flag
 * from a /s switch or an "s_" program-name prefix. The plain and masked string forms are rebuilt
 * from the map, so keys come out in case-insensitive sorted order. The static accessors all work
 * on the one instance returned by Global.
 */
#include "config/CommandParser.h"
#include "common/FileSystem.h"
#include "common/SecureWipe.h"
#include "common/TextConvert.h"
#include "common/System.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <memory>

namespace {

constexpr wchar_t kPlaceholderProgram[] = L"program ";

// The argument block of CommandLineToArgvW; its strings (a password among
// them) are zeroed before the block is freed.
struct ArgumentBlock {
  LPWSTR* args = nullptr;
  int count = 0;
  // Zeroing uses each string's current length, so each argument's text is cleared and its
  // terminator is left.
  ~ArgumentBlock() {
    if (!args) return;
    for (int i = 0; i < count; ++i) SecureZeroMemory(args[i], wcslen(args[i]) * sizeof(wchar_t));
    LocalFree(args);
  }
};

}  // namespace

bool CCommandParser::KeyLess::operator()(const std::wstring& a, const std::wstring& b) const {
  // Keys compare by their lower-case form, so "/S" and "/s" are one key.
  return ToLower(a) < ToLower(b);
}

void CCommandParser::Parse(const std::wstring& commandLine) {
  Parse(commandLine, OwnModulePath());
}

void CCommandParser::Parse(const std::wstring& commandLine, const std::wstring& ownPath) {
  Clear();
  std::wstring text = TrimWhite(commandLine);
  ArgumentBlock block;
  // An empty text gives the running program's path as the only argument.
  // Otherwise a placeholder program name goes first, so that the first
  // switch follows the same quoting rules as the others (the splitter reads
  // a first argument such as /log="C:\a b" up to its first blank, quotes
  // and all).
  std::wstring line = text.empty() ? text : kPlaceholderProgram + text;
  // Index of the first argument to keep: 1 skips the placeholder, while 0 keeps the program path
  // when the text was empty, so that path becomes a key with no value.
  const int first = text.empty() ? 0 : 1;
  block.args = CommandLineToArgvW(line.c_str(), &block.count);
  // The joined copy holds the same secrets, so it is wiped as soon as the splitter has read it.
  WipeText(line);
  for (int i = first; block.args && i < block.count; ++i) {
    std::wstring arg = TrimWhite(block.args[i]);
    // Splits at the first '=' only: "/log=a=b" gives key "/log" and value "a=b", and an argument
    // without '=' gets an empty value.
    const size_t eq = arg.find(L'=');
    const std::wstring key = arg.substr(0, eq);
    std::wstring value = eq == std::wstring::npos ? std::wstring() : arg.substr(eq + 1);
    Set(key, value);
    if (ToLower(TrimWhite(key)) == L"/s") silent_ = 1;
    WipeText(value);
    WipeText(arg);
  }
  WipeText(text);
  // The program-name rule applies only when no /s switch was given; "S_setup.exe" counts, since
  // the name is lower-cased first.
  if (!silent_ && ToLower(FileNamePart(ownPath)).rfind(L"s_", 0) == 0) silent_ = 1;
}

CCommandParser::~CCommandParser() { Clear(); }

// Clears and wipes the old values before copying the other parser's flag and map.
CCommandParser& CCommandParser::operator=(const CCommandParser& other) {
  if (this == &other) return *this;
  Clear();
  silent_ = other.silent_;
  map_ = other.map_;
  return *this;
}

void CCommandParser::Clear() {
  for (auto& entry : map_) WipeText(entry.second);
  map_.clear();
}

bool CCommandParser::HasKey(const std::wstring& key) const {
  return map_.count(TrimWhite(key)) != 0;
}

void CCommandParser::Set(const std::wstring& key, const std::wstring& value) {
  const std::wstring trimmed = TrimWhite(key);
  // Checked first: a copy of a value that is not kept would go unwiped.
  if (map_.count(trimmed) == 0) map_.emplace(trimmed, value);
}

void CCommandParser::Remove(const std::wstring& key) {
  const auto it = map_.find(TrimWhite(key));
  if (it == map_.end()) return;
  WipeText(it->second);
  map_.erase(it);
}

std::wstring CCommandParser::Take(const std::wstring& key) {
  const auto it = map_.find(TrimWhite(key));
  if (it == map_.end()) return std::wstring();
  // The value is copied out before Remove wipes the stored one, so the caller gets the text and
  // the map no longer holds it.
  std::wstring value = it->second;
  Remove(key);
  return value;
}

void CCommandParser::RemoveCredentialSwitches() {
  for (const wchar_t* key : kCredentialSwitches) Remove(key);
}

bool CCommandParser::HasCredentialSwitch() const {
  for (const wchar_t* key : kCredentialSwitches) {
    if (HasKey(key)) return true;
  }
  return false;
}

bool IsCredentialSwitch(const std::wstring& key) {
  for (const wchar_t* name : kCredentialSwitches) {
    if (EqualsIgnoringCase(TrimWhite(key), name)) return true;
  }
  return false;
}

std::wstring CCommandParser::ToString() const {
  std::wstring out;
  for (const auto& [key, value] : map_) {
    out += L' ';
    out += key;
    // A key with an empty value is written bare, so /s prints as "/s".
    if (!value.empty()) out += L'=' + value;
  }
  return TrimWhite(out);
}

std::wstring MaskCredentials(const std::wstring& commandLine) {
  CCommandParser parser;
  parser.Parse(commandLine, L"");
  // Without a credential switch the original text comes back unchanged. With one, the line is
  // rebuilt from the map, so repeated keys after the first vanish and the keys are reordered.
  return parser.HasCredentialSwitch() ? parser.ToMaskedString() : commandLine;
}

std::wstring CCommandParser::ToMaskedString() const {
  std::wstring out;
  for (const auto& [key, value] : map_) {
    out += L' ';
    out += key;
    // Only a credential switch's value becomes "***"; an empty credential value stays bare.
    if (!value.empty()) out += IsCredentialSwitch(key) ? std::wstring(L"=***") : L'=' + value;
  }
  return TrimWhite(out);
}

int CCommandParser::IntOf(const std::wstring& key, int defaultValue) const {
  const auto it = map_.find(TrimWhite(key));
  return it == map_.end() ? defaultValue : ParseDecimal(it->second);
}

std::wstring CCommandParser::StringOf(const std::wstring& key,
                                      const std::wstring& defaultValue) const {
  const auto it = map_.find(TrimWhite(key));
  return it == map_.end() ? defaultValue : it->second;
}

void CCommandParser::StoreInt(const std::wstring& key, int number) {
  // Unlike Set, this overwrites an existing value.
  map_[TrimWhite(key)] = std::to_wstring(number);
}

CCommandParser& CCommandParser::Global() {
  // Function-local static; IsSilent, GetInt, GetString and SetInt all act on this one instance.
  static CCommandParser instance;
  return instance;
}

bool CCommandParser::IsSilent() { return Global().silent_ != 0; }

int CCommandParser::GetInt(const std::wstring& key, int defaultValue) {
  return Global().IntOf(key, defaultValue);
}

std::wstring CCommandParser::GetString(const std::wstring& key, const std::wstring& defaultValue) {
  return Global().StringOf(key, defaultValue);
}

void CCommandParser::SetInt(const std::wstring& key, int number) { Global().StoreInt(key, number); }
