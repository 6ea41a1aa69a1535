#pragma once

#include <windows.h>

#include <string>

// True when the current process token holds the built-in Administrators
// group (S-1-5-32-544) with any attributes, so a filtered administrator
// token counts too.
bool IsAdministratorsMember();

// True when |process| runs with a limited token: elevation type 3, or type 1
// or 2 with the elevation flag clear. False when the token cannot be read
// (Windows XP has neither fact).
bool IsProcessNotElevated(HANDLE process);

// Writes, reads back and deletes a DWORD value 1 under the machine's
// uninstall key; true when all of that worked.
bool CanWriteMachineUninstallKey();

// The probe value's name: time, process, tick count and thread.
std::wstring UninstallProbeValueName(long long seconds, DWORD processId, DWORD tick,
                                     DWORD threadId);
