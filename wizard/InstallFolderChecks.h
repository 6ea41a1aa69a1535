#pragma once

#include <windows.h>

#include <string>

class CFolderCreationRecord;

// The install-path rules' work on the real file system
// (wizard/InstallPathRules.h): creating the missing folders of a path for a
// test, the write test and the emptiness test.

// Creates every missing level of |path| with the shell's create-directory
// routine, top down, recording each folder made in |record| (which removes
// them again when it ends). 0 when every level exists afterwards; otherwise
// the Windows error of the first level that could not be made.
DWORD CreateMissingFolders(const std::wstring& path, CFolderCreationRecord& record);

// A file can be created in |folder|: a temporary name "~dt....tmp" of unique
// number 10000 is opened for writing, closed and deleted. False for an empty
// folder text or one longer than 260 characters.
bool CanWriteInFolder(const std::wstring& folder);

// Nothing in |folder| has a name that does not begin with "."; true also
// when the folder cannot be listed (it does not exist).
bool IsFolderEmpty(const std::wstring& folder);
