#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The text the viewer shows: one RTF file of bounded size.

// Larger files are refused.
inline constexpr size_t kMaxRtfBytes = 4 * 1024 * 1024;

// Reads |path| whole when it is a file of at most |maxBytes| bytes that
// starts as RTF does ("{\rtf").
bool ReadRtfFile(const std::wstring& path, size_t maxBytes, std::string* rtf);

// Replaces the rich edit control's text with |rtf|.
bool StreamRtfInto(HWND edit, const std::string& rtf);
