#pragma once

#include <windows.h>

#include <string>

// A file (not a folder) exists at |path|.
bool FileExists(const std::wstring& path);

// Creates a folder and its missing parents; an existing folder is fine.
bool CreateFolderTree(const std::wstring& path);

// Folder trees are removed with DeleteFolderTree (common/FolderTree.h).

// The user's temporary folder and roaming application-data folder, each
// with a trailing backslash; empty when unknown.
std::wstring UserTempFolder();
std::wstring UserAppDataFolder();
