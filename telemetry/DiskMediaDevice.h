#pragma once

#include <windows.h>

#include "telemetry/DiskMediaIdentify.h"

// Device requests of disk media detection on the real system: volume
// queries on "\\.\X:" and IDENTIFY requests on "\\.\PHYSICALDRIVEn" and
// "\\.\Scsin:". Each answers false when the device cannot be opened or the
// request fails.
namespace diskdevice {

bool VolumeBusType(wchar_t letter, int& busType);
bool VolumeDeviceNumber(wchar_t letter, DWORD& disk);
bool VolumeFirstExtentDisk(wchar_t letter, DWORD& disk);

bool AtaDirectIdentify(DWORD disk, IdentifyData& data);
bool SmartIdentify(DWORD disk, IdentifyData& data);
bool AtaPassThroughIdentify(DWORD disk, IdentifyData& data);
// Disk n is target n % 2 of SCSI controller n / 2; the answer counts only
// with a model name in it.
bool MiniportIdentify(DWORD disk, IdentifyData& data);

}  // namespace diskdevice
