#pragma once

#include <string>

// Text and path rules for cabinet member names and cabinet paths.
namespace Cabinet {

// Member names not flagged as UTF-8 are in this code page.
constexpr unsigned kMemberCodePage = 1252;
// Attribute flag of a member whose name is UTF-8.
constexpr unsigned kNameIsUtf8 = 0x80;

// UTF-8 to UTF-16; bytes that are not UTF-8 are read as code page 1252.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

// The stored name decoded (UTF-8 when `attributes` carry 0x80, else code
// page 1252) with every "/" turned into "\\"; false when the system cannot
// decode it.
bool DecodeMemberName(const char* stored, unsigned attributes, std::wstring* name);

// True when `name` is a relative path that stays below the folder it is
// joined to: not empty, no drive, stream or UNC syntax (no ':'), no leading,
// trailing or doubled separator ("\\" or "/"), no ".." (or other dots-only)
// component and no device name such as "CON" or "LPT1.txt".
bool IsSafeRelativePath(const std::wstring& name);

// True when `path`, made absolute, lies below `folder` (which ends in "\\").
bool IsInsideFolder(const std::wstring& path, const std::wstring& folder);

// A path split at its last "\\": the folder keeps the separator.
struct PathParts {
  std::wstring folder;
  std::wstring file;
};
PathParts SplitAtLastBackslash(const std::wstring& path);

}  // namespace Cabinet
