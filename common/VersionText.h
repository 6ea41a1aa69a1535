#pragma once

#include <cstdint>
#include <string>

// Compares dotted four-part versions as two pairs (a*65536+b, c*65536+d):
// negative, zero or positive. Parts are decimal, kept in 16 bits; missing
// parts are 0.
int32_t CompareVersion(const std::wstring& a, const std::wstring& b);

// The fixed file version of |path| as "%d.%d.%d.%d"; false when the file
// has no version resource or one larger than |maxResourceBytes|.
bool GetFileVersionText(const std::wstring& path, std::wstring* text,
                        unsigned maxResourceBytes = 4095);
