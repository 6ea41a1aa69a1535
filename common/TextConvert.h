#pragma once

#include <windows.h>

#include <string>

// UTF-16 text in the system's ANSI code page (what 8-bit interfaces take).
std::string ToAnsi(const std::wstring& text);

// The text in lower case, character by character.
std::wstring ToLower(std::wstring text);

// Equal when compared without regard to letter case.
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b);

// A GUID as "{XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX}" (the third group in
// lower case), the form of the installer's temporary names.
std::wstring GuidText(const GUID& guid);
