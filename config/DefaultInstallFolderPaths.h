#pragma once

#include <string>

// Path texts of the default install folder's choice.
namespace installpaths {

// |path|'s last eight characters equal "\OrvSafe", ignoring case.
bool EndsWithOrvSafe(const std::wstring& path);

// |path| itself when it ends in "\OrvSafe", else with "\OrvSafe" appended.
std::wstring WithOrvSafe(const std::wstring& path);

// |folder| and |name| joined by exactly one backslash.
std::wstring Join(const std::wstring& folder, const std::wstring& name);

// |path| with its first character replaced by |letter|.
std::wstring OnDrive(std::wstring path, wchar_t letter);

}  // namespace installpaths
