#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A file (not a folder) exists at |path|.
bool FileExists(const std::wstring& path);

// A folder (not a file) exists at |path|.
bool FolderExists(const std::wstring& path);

// Anything (a file or a folder) exists at |path|.
bool PathExists(const std::wstring& path);

// |path| with one trailing backslash (an empty path stays empty).
std::wstring WithBackslash(std::wstring path);

// |path| without trailing backslashes or slashes; a drive root keeps its
// own ("C:\").
std::wstring WithoutTrailingSeparators(std::wstring path);

// The last part of |path|, after its last backslash or slash.
std::wstring FileNamePart(const std::wstring& path);

// |path| up to its last backslash or slash, without it; empty when it has
// none.
std::wstring FolderPart(const std::wstring& path);

// A backslash or a slash.
inline bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Deletion at the next restart goes through ScheduleDeleteInWorkRoot
// (common/WorkRoot.h), never anywhere else.

// Creates a folder and its missing parents; an existing folder is fine.
bool CreateFolderTree(const std::wstring& path);

// The logical drive roots ("C:\", ...) in the order GetLogicalDriveStrings
// lists them; false when the list cannot be read.
bool LogicalDriveRoots(std::vector<std::wstring>& roots);

// Folder trees are removed with DeleteFolderTree (common/FolderTree.h).

// The user's temporary folder and roaming application-data folder, each
// with a trailing backslash; empty when unknown.
std::wstring UserTempFolder();
std::wstring UserAppDataFolder();
