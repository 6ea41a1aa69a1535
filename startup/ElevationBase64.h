#pragma once

#include <optional>
#include <string>

// Standard Base64 (RFC 4648 alphabet, "=" padding). The text must be
// non-empty, a multiple of four long, and hold padding only in its last two
// places; anything else gives no result.
std::optional<std::string> DecodeBase64(const std::string& text);

// The password of /PASSWORDENC: Base64 of its bytes in the ANSI code page.
// The decoded bytes end at the first zero byte. Text that does not decode
// gives an empty password.
std::wstring PasswordFromBase64(const std::wstring& text);
