#pragma once

#include <windows.h>

#include <string>

// The file's MD5 as 32 upper-case hexadecimal digits; false when it cannot
// be read. Streamed in large blocks.
bool FileMd5Hex(const std::wstring& path, std::wstring* hex);
// The same through an open handle, from the file's start.
bool FileMd5Hex(HANDLE file, std::wstring* hex);

// The file's MD5 equals |expected| (any letter case).
bool FileMd5Matches(const std::wstring& path, const std::wstring& expected);
bool FileMd5Matches(HANDLE file, const std::wstring& expected);
