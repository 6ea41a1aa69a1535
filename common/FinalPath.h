#pragma once

#include <windows.h>

#include <string>

#include "common/Handle.h"

// Where a path leads and where an open handle really is: a file or folder
// reached through a link on the way resolves elsewhere than its path says.

// The absolute form of |path| ("." and ".." resolved); empty when it cannot
// be resolved.
std::wstring FullPath(const std::wstring& path);

// "\\?\C:\a" as "C:\a", "\\?\UNC\server\share" as "\\server\share"; any
// other path as it is.
std::wstring WithoutLongPrefix(const std::wstring& path);

// |full| with its short (8.3) parts spelled out, as the system names what it
// opened; |full| itself when that fails (nothing there yet).
std::wstring LongPath(const std::wstring& full);

// The path the system resolves the open |handle| to, without the "\\?\"
// prefix; empty where the system cannot tell (Windows XP) or fails to.
std::wstring FinalPathOf(HANDLE handle);

// The file or folder open as |handle| is the one at |path| (its full, long
// form, ignoring case): no link on the way led elsewhere. True on Windows
// XP, which cannot tell; false where the system fails to say.
bool OpensAt(HANDLE handle, const std::wstring& path);

// What the open |handle| itself shows: a folder that is no link; a file
// that is no link and has no other name.
bool IsPlainFolder(HANDLE handle);
bool IsPlainFile(HANDLE handle);

// Creates (or replaces) the file at |path| for writing, unshared, without
// following a link at its name; |flags| are added to the open's. Empty,
// with the last error kLinkRefusedError (common/FileLinks.h), where the
// system resolves it anywhere but |path| (a folder on the way swapped for a
// link).
CHandle CreateFileAt(const std::wstring& path, DWORD flags);
