#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/Handle.h"

// Files reached through handles alone, with ntdll's file calls (taken once
// from the system folder, by full path; all of them exist since Windows XP).
// What is opened relative to a held folder handle, checked by its own handle
// and then used through that handle cannot be swapped between check and
// use, whatever another process does to the names meanwhile.

// Opens the entry |name| (one name, no separators, not "." or "..") of the
// held folder |folder|. A link (junction, symbolic link) is opened itself,
// never followed, where the file system can: Wine opens a host link's
// target. |access| as for CreateFile (SYNCHRONIZE is added; the handle is
// synchronous); shared for reading, writing and deletion. ERROR_SUCCESS or
// the Win32 error.
DWORD OpenRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, CHandle* opened);

// Appends the names of the held folder's entries ("." and ".." left out) to
// |names|; the handle needs FILE_LIST_DIRECTORY. False when the listing
// failed before its end (the names read so far are kept).
bool ListEntryNames(HANDLE folder, std::vector<std::wstring>* names);

// The name the file system reports for the open file: its path below the
// volume or share ("\Users\me\file.txt"). False when there is none.
bool ReportedName(HANDLE file, std::wstring* name);

// Sets the attributes of the open file (opened with FILE_WRITE_ATTRIBUTES).
bool SetAttributesByHandle(HANDLE file, DWORD attributes);

// Marks the open file (opened with DELETE) for deletion: it goes once its
// last handle is closed. A folder must be empty; a read-only file is refused.
bool DeleteByHandle(HANDLE file);
