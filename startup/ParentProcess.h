#pragma once

#include <windows.h>

#include <string>

// The id of this process's parent in a snapshot of the process list; 0 when
// it cannot be found.
DWORD ParentProcessId();

// The file-name part of a process's image path; "Non-existent Process" when
// the process cannot be opened or its image name read.
std::wstring ProcessImageName(DWORD processId);
