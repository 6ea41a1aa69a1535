#pragma once

#include <windows.h>

#include <string>

// The gate every maker file passes before the installer loads or starts it.

// The client's protection driver's answer for |processId|: non-zero when it
// vouches for the process; 0 when the device is absent or the call fails.
int QuerySelfProtection(DWORD processId);

// The section count of a PE image; 0 when |path| is not one.
int IsPeImage(const std::wstring& path);

// Trusted when the protection driver vouches for this process, when a check
// asked for fails (a missing file with |checkExists|, a non-image with
// |checkPe|: left to the caller's own failure path), or when the file is
// maker-signed. |kind3| reports a legacy signature.
bool IsTrustedFile(const std::wstring& path, bool checkExists, bool checkPe, bool* kind3);

// IsTrustedFile with the existence check; a legacy-signed file is refused
// quietly, any other untrusted file ends the process through
// ShowDamagedFileMessage.
bool CheckTrustedOrRefuse(const std::wstring& path, bool checkPe);

// Loads a library by its full path once it passes CheckTrustedOrRefuse.
HMODULE LoadTrustedLibrary(const std::wstring& path);

// Tells the user a maker file is damaged, offers the latest setup and ends
// the process through ExitInstaller with kExitCodeRefused (1).
[[noreturn]] void ShowDamagedFileMessage(const std::wstring& path, const std::wstring& productName);

// The damaged-file message's text.
std::wstring DamagedFileText(const std::wstring& path, const std::wstring& productName);

// Tests replace the protection driver's answer.
using SelfProtectionQuery = int (*)(DWORD processId);
void SetSelfProtectionQueryForTesting(SelfProtectionQuery query);
