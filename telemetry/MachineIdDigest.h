#pragma once

#include <string>

// The identifier's digest: MD5 of the text (cut at its first zero and at
// 259 characters) with the finalisation applied twice to the same context,
// as 32 lowercase hexadecimal characters. "abc" gives
// "ab32b7d610b8276088dc6cdcfe9adbf3".
std::string MidDigest(const std::string& text);
