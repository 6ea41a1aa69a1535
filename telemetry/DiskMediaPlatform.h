#pragma once

#include <windows.h>

#include <string>

#include "telemetry/DiskMediaIdentify.h"

// The system calls behind disk media detection: drive facts, volume and
// disk device requests, WMI queries and the "dio" registry key. Every call
// answers false when its source fails; tests replace the whole seam.
class IDiskMediaPlatform {
 public:
  virtual ~IDiskMediaPlatform() = default;

  // The drive letters of GetLogicalDriveStrings, in its order.
  virtual bool LogicalDriveLetters(std::wstring& letters) = 0;
  // GetDriveType of "X:\".
  virtual UINT DriveType(wchar_t letter) = 0;
  // QueryDosDevice of "X:".
  virtual bool DosDeviceName(wchar_t letter, std::wstring& target) = 0;
  // The bus type of the volume's storage device descriptor.
  virtual bool VolumeBusType(wchar_t letter, int& busType) = 0;

  // IOCTL_STORAGE_GET_DEVICE_NUMBER on "\\.\X:".
  virtual bool VolumeDeviceNumber(wchar_t letter, DWORD& disk) = 0;
  // The disk of the first extent of the volume behind "X:\".
  virtual bool VolumeFirstExtentDisk(wchar_t letter, DWORD& disk) = 0;
  // The Win32_DiskDrive associated with the logical disk "X:" through its
  // partition: its Index and its Model.
  virtual bool WmiDiskIndex(wchar_t letter, DWORD& disk) = 0;
  virtual bool WmiDiskModel(wchar_t letter, std::wstring& model) = 0;

  // IDENTIFY DEVICE through IOCTL_ATA_PASS_THROUGH_DIRECT on the physical
  // drive (the rotation probe).
  virtual bool AtaDirectIdentify(DWORD disk, IdentifyData& data) = 0;
  // IDENTIFY through SMART_RCV_DRIVE_DATA on the physical drive.
  virtual bool SmartIdentify(DWORD disk, IdentifyData& data) = 0;
  // IDENTIFY through IOCTL_ATA_PASS_THROUGH on the physical drive.
  virtual bool AtaPassThroughIdentify(DWORD disk, IdentifyData& data) = 0;
  // IDENTIFY through the SCSI miniport of the disk's controller.
  virtual bool MiniportIdentify(DWORD disk, IdentifyData& data) = 0;
  // MediaType of the storage provider's MSFT_PhysicalDisk (4 is an SSD).
  virtual bool StorageMediaType(DWORD disk, UINT& mediaType) = 0;

  // HKLM SOFTWARE\OrvSafe\softmgr\dio, opened (created when missing) for
  // the duration of a check; SetRaidMark writes its "raid" value as 1.
  virtual void OpenDioKey() = 0;
  virtual void CloseDioKey() = 0;
  virtual void SetRaidMark() = 0;
};

// The platform of the real system, shared by the process.
IDiskMediaPlatform& RealDiskMediaPlatform();
