#pragma once

#include <cstdint>
#include <string>

class IInstallPathPlatform;

// The free-space text of the start page's information line:
// "512 Bytes", "1.5 KB", "1023.10 MB", "12 GB".

// The text of |bytes|: whole units, and when the remainder holds at least
// one 100-unit block (a tenth of the unit, roughly) a point and the number
// of such blocks, 1 to 10 ("1023.10 MB" has ten of them).
std::wstring FormatByteCount(uint64_t bytes);

// The text of drive |letter|'s total free bytes; "0 Bytes" when the drive is
// not fixed or its free space cannot be read.
std::wstring FormatFreeSpace(wchar_t driveLetter);
std::wstring FormatFreeSpace(IInstallPathPlatform& platform, wchar_t driveLetter);
