#pragma once

#include <windows.h>

#include <string>

// Where the installed client registers itself: its App Paths entry, whose
// "Path" value names the client's folder.
namespace client_registration {

constexpr wchar_t kKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvsafe.exe";
constexpr wchar_t kValue[] = L"Path";
constexpr wchar_t kFileName[] = L"Orvsafe.exe";
inline const HKEY kRoot = HKEY_LOCAL_MACHINE;

}  // namespace client_registration

// The installed client's folder as registered, read with at most
// |maxBytes| bytes of text; false when there is none (|folder| is then empty).
bool ReadClientFolder(unsigned maxBytes, std::wstring* folder);
