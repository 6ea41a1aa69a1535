#pragma once

#include <string>

// The client's App Paths entry (HKLM, 32-bit view):
// "...\App Paths\Orvsafe.exe", default value the program's path, "Path" the
// install folder.
inline constexpr wchar_t kClientAppPathKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvsafe.exe";

bool RegisterClientAppPath(const std::wstring& folder, const std::wstring& programPath);
