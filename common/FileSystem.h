#pragma once

#include <windows.h>

#include <string>

// A file (not a folder) exists at |path|.
bool FileExists(const std::wstring& path);

// Creates a folder and its missing parents; an existing folder is fine.
bool CreateFolderTree(const std::wstring& path);

// Deletes a folder with everything below it; true only when everything
// went (false when it does not exist).
bool RemoveFolderTree(const std::wstring& path);

// Deletes a folder with everything below it; whatever cannot be deleted now
// is scheduled for deletion at the next restart.
void RemoveFolderTreeOrScheduleAtReboot(const std::wstring& path);

// The user's temporary folder and roaming application-data folder, each
// with a trailing backslash; empty when unknown.
std::wstring UserTempFolder();
std::wstring UserAppDataFolder();
