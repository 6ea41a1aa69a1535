#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/DiskMediaPlatform.h"

// A machine of drives and disks for disk media detection. Every call is
// logged ("direct 0", "wmi-model C", ...) so that tests can see which
// sources were asked and in which order.
struct FakeDrive {
  UINT type = DRIVE_FIXED;
  std::optional<std::wstring> dosDevice = std::wstring(L"\\Device\\HarddiskVolume1");
  std::optional<int> busType = 11;  // SATA
  std::optional<DWORD> deviceNumber;
  std::optional<DWORD> extentDisk;
  std::optional<DWORD> wmiIndex;
  std::optional<std::wstring> wmiModel;
};

struct FakeDisk {
  std::optional<IdentifyData> direct;
  std::optional<IdentifyData> smart;
  std::optional<IdentifyData> passThrough;
  std::optional<IdentifyData> miniport;
  std::optional<UINT> mediaType;
};

// IDENTIFY data with a rotation rate and a model name.
IdentifyData MakeIdentify(uint16_t rotationRate, const std::string& model);

class CFakeDiskPlatform : public IDiskMediaPlatform {
 public:
  std::map<wchar_t, FakeDrive> drives;
  std::map<DWORD, FakeDisk> disks;
  std::vector<std::string> calls;
  int raidMarks = 0;
  int dioOpen = 0;

  // The drive on disk |disk| found by its device number.
  FakeDrive& Drive(wchar_t letter, DWORD disk);

  // The calls that ask a solid-state source (not the drive facts).
  std::vector<std::string> SourceCalls() const;

  bool LogicalDriveLetters(std::wstring& letters) override;
  UINT DriveType(wchar_t letter) override;
  bool DosDeviceName(wchar_t letter, std::wstring& target) override;
  bool VolumeBusType(wchar_t letter, int& busType) override;
  bool VolumeDeviceNumber(wchar_t letter, DWORD& disk) override;
  bool VolumeFirstExtentDisk(wchar_t letter, DWORD& disk) override;
  bool WmiDiskIndex(wchar_t letter, DWORD& disk) override;
  bool WmiDiskModel(wchar_t letter, std::wstring& model) override;
  bool AtaDirectIdentify(DWORD disk, IdentifyData& data) override;
  bool SmartIdentify(DWORD disk, IdentifyData& data) override;
  bool AtaPassThroughIdentify(DWORD disk, IdentifyData& data) override;
  bool MiniportIdentify(DWORD disk, IdentifyData& data) override;
  bool StorageMediaType(DWORD disk, UINT& mediaType) override;
  void OpenDioKey() override;
  void CloseDioKey() override;
  void SetRaidMark() override;

 private:
  void Log(const char* what, wchar_t letter);
  void Log(const char* what, DWORD disk);
  const FakeDrive* Find(wchar_t letter) const;
  bool Identify(const char* what, DWORD disk, std::optional<IdentifyData> FakeDisk::*source,
                IdentifyData& data);
};
