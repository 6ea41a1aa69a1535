#pragma once

#include <string>

// UTF-16 text in the system's ANSI code page (what 8-bit interfaces take).
std::string ToAnsi(const std::wstring& text);
