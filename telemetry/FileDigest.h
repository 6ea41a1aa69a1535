#pragma once

#include <string>

// The file's MD5 as 32 upper-case hexadecimal digits; false when it cannot
// be read. Streamed in large blocks.
bool FileMd5Hex(const std::wstring& path, std::wstring* hex);

// The file's MD5 equals |expected| (any letter case).
bool FileMd5Matches(const std::wstring& path, const std::wstring& expected);
