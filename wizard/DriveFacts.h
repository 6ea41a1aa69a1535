#pragma once

// Two facts of a drive that the install-path rules ask
// (wizard/InstallPathRules.h): BitLocker protection and a USB bus. Both
// answer false when the system cannot tell.

// The shell's "System.Volume.BitLockerProtection" of "X:" is 1, 3 or 5.
// shell32 and propsys are loaded from the system folder by full path
// (Windows Vista and later have what it needs; earlier systems answer false).
bool IsBitLockerProtected(wchar_t driveLetter);

// The storage device behind volume \\.\X: sits on a USB bus (bus type 7).
bool IsUsbDisk(wchar_t driveLetter);
