#pragma once

#include <cstddef>
#include <string>

// |count| bytes as hexadecimal digits, two a byte, first byte first (MD5
// sums, hardware addresses, signature blocks). Plain C++: the host signing
// tool uses it too.
enum class HexCase { kLower, kUpper };
std::string HexDigits(const void* bytes, size_t count, HexCase letters);
