#pragma once

#include <windows.h>

#include "telemetry/DiskMediaIdentify.h"

// Device requests of disk media detection on the real system: volume
// queries on "\\.\X:" and IDENTIFY requests on "\\.\PHYSICALDRIVEn" and
// "\\.\Scsin:". Each answers false when the device cannot be opened or the
// request fails.
namespace diskdevice {

// The bus type of the volume's storage device descriptor; the volume is
// opened with |access| (share read and write).
bool VolumeBusType(wchar_t letter, int& busType, DWORD access = READ_CONTROL);
bool VolumeDeviceNumber(wchar_t letter, DWORD& disk);
bool VolumeFirstExtentDisk(wchar_t letter, DWORD& disk);

bool AtaDirectIdentify(DWORD disk, IdentifyData& data);
bool SmartIdentify(DWORD disk, IdentifyData& data);
bool AtaPassThroughIdentify(DWORD disk, IdentifyData& data);
// Disk n is target n % 2 of SCSI controller n / 2; the answer counts only
// with a model name in it.
bool MiniportIdentify(DWORD disk, IdentifyData& data);

}  // namespace diskdevice
