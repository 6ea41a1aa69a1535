#pragma once

#include <windows.h>

#include <string>

#include "common/FileHold.h"

// The gate every maker file passes before the installer loads or starts it.

// The client's protection driver's answer for |processId|: non-zero when it
// vouches for the process; 0 when the device is absent or the call fails.
int QuerySelfProtection(DWORD processId);

// The section count of a PE image; 0 when |path| (or the open |file|, read
// from its start) is not one.
int IsPeImage(const std::wstring& path);
int IsPeImage(HANDLE file);

// Trusted when the protection driver vouches for this process, when a check
// asked for fails (a missing file with |checkExists|, a held non-image with
// |checkPe|: left to the caller's own failure path), or when the file is
// maker-signed. |kind3| reports a legacy signature.
// Every check reads through |hold|, opened here when it is not yet: a caller
// that goes on to use the file keeps the hold until it has loaded, started
// or read it, so that the file cannot be swapped after its check. A file that
// is there but cannot be held (open for writing elsewhere, a link) is never
// trusted, with or without |checkPe|.
bool IsTrustedFile(const std::wstring& path, bool checkExists, bool checkPe, bool* kind3,
                   CFileHold* hold = nullptr);

// IsTrustedFile with the existence check; a legacy-signed file is refused
// quietly, any other untrusted file ends the process through
// ShowDamagedFileMessage.
bool CheckTrustedOrRefuse(const std::wstring& path, bool checkPe, CFileHold* hold = nullptr);

// Loads a library by its full path once it passes CheckTrustedOrRefuse,
// held from the check to the load; its imports are looked for beside it and
// in the system folder.
HMODULE LoadTrustedLibrary(const std::wstring& path);

// Loads the library at |path| when it is maker-signed, held from the check
// to the load in the same way; null, with no message, otherwise.
HMODULE LoadMakerSignedLibrary(const std::wstring& path);

// Runs a maker program (relative paths are taken from the installer's own
// folder) once it passes the trusted-file gate.
bool RunTrusted(const std::wstring& path, const std::wstring& parameters);

// Tells the user a maker file is damaged, offers the latest setup and ends
// the process through ExitInstaller with kExitCodeRefused (1).
[[noreturn]] void ShowDamagedFileMessage(const std::wstring& path, const std::wstring& productName);

// The damaged-file message's text.
std::wstring DamagedFileText(const std::wstring& path, const std::wstring& productName);

// Tests replace the protection driver's answer.
using SelfProtectionQuery = int (*)(DWORD processId);
void SetSelfProtectionQueryForTesting(SelfProtectionQuery query);
