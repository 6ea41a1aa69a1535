#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace sites {

// UTF-8 (as the XML parser hands it out) to UTF-16.
std::wstring WideFromUtf8(const char* text);

// UTF-16 to UTF-8.
std::string Utf8FromWide(const std::wstring& text);

// The text of |text|; empty for null.
std::wstring WideFromBstr(BSTR text);

// |text| split at |separator|, each piece without surrounding blanks.
std::vector<std::string> SplitList(const std::string& text, char separator);

// A whole decimal number in [minimum, maximum]; false when |text| is none
// or out of range.
bool ParseInteger(const char* text, long minimum, long maximum, long& value);

// "0xAARRGGBB" (alpha first); false when |text| is not eight hex digits.
bool ParseColour(const char* text, DWORD& argb);

// "1", "true" or "yes" (any case) is true; "0", "false", "no" false;
// anything else |fallback|.
bool ParseFlag(const char* text, bool fallback);

}  // namespace sites
