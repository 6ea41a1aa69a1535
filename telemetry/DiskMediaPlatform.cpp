/*
 * Binds IDiskMediaPlatform to the real system. Most methods forward to the device-request and WMI
 * helpers; the rest call the Win32 drive and registry functions directly. The single instance is a
 * function-local static, created on first use and shared by the process. Its only state is the dio
 * registry key: OpenDioKey opens it, CloseDioKey releases it around a check, and SetRaidMark
 * writes through it.
 */
#include "telemetry/DiskMediaPlatform.h"

#include <vector>

#include "common/FileSystem.h"
#include "common/Registry.h"
#include "telemetry/DiskMediaDevice.h"
#include "telemetry/DiskMediaWmi.h"

namespace {

constexpr wchar_t kDioKey[] = L"SOFTWARE\\OrvSafe\\softmgr\\dio";
constexpr wchar_t kRaidValue[] = L"raid";

bool CreateDioKey(CRegKey& key) {
  // Asks only for the query and set-value rights that the raid value needs.
  return key.Create(HKEY_LOCAL_MACHINE, kDioKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
}

std::wstring DriveRoot(wchar_t letter) { return std::wstring(1, letter) + L":\\"; }

class CWin32DiskMediaPlatform final : public IDiskMediaPlatform {
 public:
  bool LogicalDriveLetters(std::wstring& letters) override {
    std::vector<std::wstring> roots;
    if (!LogicalDriveRoots(roots)) return false;
    letters.clear();
    // The first character of each root string is taken as its letter; "D:\" gives 'D'.
    for (const std::wstring& root : roots) letters.push_back(root[0]);
    return true;
  }

  UINT DriveType(wchar_t letter) override { return GetDriveTypeW(DriveRoot(letter).c_str()); }

  bool DosDeviceName(wchar_t letter, std::wstring& target) override {
    const std::wstring device = std::wstring(1, letter) + L":";
    // 1024 characters hold the answer; QueryDosDevice returns 0 when it does not fit, which counts
    // as failure. Only the first NUL-terminated target is kept.
    std::vector<wchar_t> text(1024, L'\0');
    if (QueryDosDeviceW(device.c_str(), text.data(), static_cast<DWORD>(text.size())) == 0) {
      return false;
    }
    target = text.data();
    return true;
  }

  bool VolumeBusType(wchar_t letter, int& busType) override {
    return diskdevice::VolumeBusType(letter, busType);
  }
  bool VolumeDeviceNumber(wchar_t letter, DWORD& disk) override {
    return diskdevice::VolumeDeviceNumber(letter, disk);
  }
  bool VolumeFirstExtentDisk(wchar_t letter, DWORD& disk) override {
    return diskdevice::VolumeFirstExtentDisk(letter, disk);
  }
  bool WmiDiskIndex(wchar_t letter, DWORD& disk) override {
    return diskwmi::DiskIndex(letter, disk);
  }
  bool WmiDiskModel(wchar_t letter, std::wstring& model) override {
    return diskwmi::DiskModel(letter, model);
  }
  bool AtaDirectIdentify(DWORD disk, IdentifyData& data) override {
    return diskdevice::AtaDirectIdentify(disk, data);
  }
  bool SmartIdentify(DWORD disk, IdentifyData& data) override {
    return diskdevice::SmartIdentify(disk, data);
  }
  bool AtaPassThroughIdentify(DWORD disk, IdentifyData& data) override {
    return diskdevice::AtaPassThroughIdentify(disk, data);
  }
  bool MiniportIdentify(DWORD disk, IdentifyData& data) override {
    return diskdevice::MiniportIdentify(disk, data);
  }
  bool StorageMediaType(DWORD disk, UINT& mediaType) override {
    return diskwmi::StorageMediaType(disk, mediaType);
  }

  void OpenDioKey() override { CreateDioKey(dio_); }
  void CloseDioKey() override { dio_.Close(); }
  void SetRaidMark() override {
    CRegKey opened;
    // Writes through the key held since OpenDioKey when there is one; otherwise the key is opened
    // into |opened| for this single write.
    HKEY key = dio_.Get();
    if (!key && CreateDioKey(opened)) key = opened.Get();
    // If neither key could be opened, no mark is written.
    if (!key) return;
    const DWORD one = 1;
    RegSetValueExW(key, kRaidValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
  }

 private:
  CRegKey dio_;
};

}  // namespace

IDiskMediaPlatform& RealDiskMediaPlatform() {
  // A function-local static: constructed on first call, thread-safe since C++11, and shared by
  // every caller, so the dio key is shared too.
  static CWin32DiskMediaPlatform platform;
  return platform;
}
