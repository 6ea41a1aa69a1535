#pragma once

#include <windows.h>

#include <string>

class IDiskMediaPlatform;

// Whether the disk behind a drive letter is solid-state, and whether another
// local disk of the machine is. Both hold a process-wide lock and the "dio"
// registry key for the duration of the check; every failing source only
// drops out, and the answer is false when no source says solid-state.

// True when the disk behind |driveLetter| is judged solid-state: its ATA
// identify data says non-rotating, its model name is a known solid-state
// model, or the storage management provider calls it an SSD.
bool IsSolidStateDrive(wchar_t driveLetter);
bool IsSolidStateDrive(IDiskMediaPlatform& platform, wchar_t driveLetter);

// True when a local fixed disk other than the one behind |driveLetter|
// reports itself as non-rotating.
bool HasOtherSolidStateDisk(wchar_t driveLetter);
bool HasOtherSolidStateDisk(IDiskMediaPlatform& platform, wchar_t driveLetter);

// A fixed drive on a local disk: not a network, removable, USB or FireWire
// drive.
bool IsLocalFixedDisk(IDiskMediaPlatform& platform, wchar_t driveLetter);

// The number of the physical disk holding |driveLetter|'s volume: the
// volume's device number, else its first extent's disk, else the WMI
// association of the logical disk.
bool DiskNumberOfDrive(IDiskMediaPlatform& platform, wchar_t driveLetter, DWORD& disk);

// Classifies a disk model name as solid-state from the model tables. |raid|
// (when given) is set to whether the name contains "RAID"; such a model, and
// any RAID array or virtual disk, is never solid-state.
bool ClassifyDiskModel(const std::wstring& model, bool* raid);

// The model name as compared against the tables: upper-case, trimmed, and
// without a leading "APPLE HDD ", "ASDK ", "AVD " or "ATA ".
std::wstring NormalizeDiskModel(const std::wstring& model);
