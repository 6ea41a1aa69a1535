#pragma once

#include <windows.h>

#include <string>

// WMI queries of disk media detection on the real system. Each initialises
// COM for the call and answers false when a step fails.
namespace diskwmi {

// The Win32_DiskDrive behind the logical disk "X:" (through its
// Win32_DiskPartition): its Index and its Model.
bool DiskIndex(wchar_t letter, DWORD& disk);
bool DiskModel(wchar_t letter, std::wstring& model);

// MediaType of MSFT_PhysicalDisk with DeviceId |disk| in the storage
// management namespace.
bool StorageMediaType(DWORD disk, UINT& mediaType);

// Text for a WQL string literal: backslashes and quotes escaped.
std::wstring WqlQuoted(const std::wstring& text);

}  // namespace diskwmi
