#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// UTF-16 text in the system's ANSI code page (what 8-bit interfaces take).
// Characters the code page lacks are mapped to look-alikes: never use it
// for an address.
std::string ToAnsi(const std::wstring& text);

// True when every character is printable ASCII (space to "~").
bool IsPrintableAscii(const std::wstring& text);

// |url| as the 8-bit text a transfer takes, character for character; false
// (and |ascii| left alone) when a character is outside printable ASCII: such
// an address is refused, never mapped to a look-alike.
bool UrlToAscii(const std::wstring& url, std::string* ascii);

// The text in lower case, character by character.
std::wstring ToLower(std::wstring text);

// Equal when compared without regard to letter case.
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b);

// A GUID as "{XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX}" (the third group in
// lower case), the form of the installer's temporary names.
std::wstring GuidText(const GUID& guid);

// White space at both ends removed.
std::wstring TrimWhite(const std::wstring& text);
// Decimal conversion as the C library does it: leading white space, optional
// sign, digits up to the first non-digit; no digits gives 0. Clamped to int.
int ParseDecimal(const std::wstring& text);
// A TCP port written as digits only (no blanks, no sign): 1 to 65535.
bool ParsePortNumber(const std::wstring& text, uint16_t* port);

