/*
 * Sends the Windows device requests that disk media detection needs: volume queries that give a
 * drive letter's bus type and disk number, and four ways of reading a physical disk's ATA IDENTIFY
 * block. Each function opens its own handle, builds its request with the DiskMediaIdentify layout
 * helpers and sends it with DeviceIoControl. It checks the returned byte count before reading the
 * answer. No state is kept between calls, so the functions can run in any order.
 */
#include "telemetry/DiskMediaDevice.h"

#include <winioctl.h>

#include <string>
#include <vector>

#include "common/Handle.h"

namespace diskdevice {
namespace {

// Handles opened here let other openers keep reading and writing the device.
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
// Extent slots added after the VOLUME_DISK_EXTENTS header, so a volume spread over several disks
// still fits; only the first extent is read.
constexpr DWORD kMaxExtents = 32;

CHandle OpenDevice(const std::wstring& path, DWORD access) {
  return CHandle(
      CreateFileW(path.c_str(), access, kShareReadWrite, nullptr, OPEN_EXISTING, 0, nullptr));
}

// E.g. L'C' gives \\.\C:, which names the volume device rather than its root folder.
std::wstring VolumePath(wchar_t letter) { return std::wstring(L"\\\\.\\") + letter + L":"; }

std::wstring PhysicalDrivePath(DWORD disk) {
  return L"\\\\.\\PHYSICALDRIVE" + std::to_wstring(disk);
}

std::wstring ScsiControllerPath(DWORD controller) {
  return L"\\\\.\\Scsi" + std::to_wstring(controller) + L":";
}

// Sends |code| with |input| and reads up to |outputSize| bytes into
// |output|; |returned| is the count the driver filled.
bool Send(HANDLE device, DWORD code, const void* input, DWORD inputSize, void* output,
          DWORD outputSize, DWORD& returned) {
  // Reset first, so a failed call never leaves an old count for the caller's size checks.
  returned = 0;
  // DeviceIoControl takes a non-const input pointer, hence the cast. No OVERLAPPED is passed, so
  // the call returns only when the driver has answered.
  return DeviceIoControl(device, code, const_cast<void*>(input), inputSize, output, outputSize,
                         &returned, nullptr) != FALSE;
}

// One buffer for the request and its answer.
bool SendInPlace(const std::wstring& path, DWORD code, std::vector<uint8_t>& buffer,
                 DWORD inputSize, DWORD& returned) {
  // Opened for reading and writing because these IDENTIFY requests go to the disk itself.
  CHandle device = OpenDevice(path, kReadWrite);
  if (!device.Valid()) return false;
  // Only |inputSize| bytes go in, but the whole buffer is offered for the answer, which overwrites
  // the request.
  return Send(device.Get(), code, buffer.data(), inputSize, buffer.data(),
              static_cast<DWORD>(buffer.size()), returned);
}

// The volume's GUID path without its trailing backslash, which opens the
// volume rather than its root folder.
bool VolumeGuidPath(wchar_t letter, std::wstring& path) {
  const std::wstring root = std::wstring(1, letter) + L":\\";
  wchar_t name[MAX_PATH] = {};
  // Fails for a letter with no mounted volume.
  if (!GetVolumeNameForVolumeMountPointW(root.c_str(), name, MAX_PATH)) return false;
  path = name;
  // With the trailing backslash the path would open the root folder, and the extents request needs
  // the volume itself.
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return !path.empty();
}

}  // namespace

bool VolumeBusType(wchar_t letter, int& busType, DWORD access) {
  CHandle volume = OpenDevice(VolumePath(letter), access);
  if (!volume.Valid()) return false;
  STORAGE_PROPERTY_QUERY query = {};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  // 1024 bytes leave room for the descriptor and the strings after it; the driver may fill only
  // part.
  std::vector<uint8_t> answer(1024, 0);
  DWORD returned = 0;
  if (!Send(volume.Get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), answer.data(),
            static_cast<DWORD>(answer.size()), returned)) {
    return false;
  }
  const auto* descriptor = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(answer.data());
  // Only the bytes up to and including BusType must have been filled, since the trailing strings
  // are not used.
  if (returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(descriptor->BusType)) {
    return false;
  }
  busType = static_cast<int>(descriptor->BusType);
  return true;
}

bool VolumeDeviceNumber(wchar_t letter, DWORD& disk) {
  // Opened with no access rights, since only the device number is asked for.
  CHandle volume = OpenDevice(VolumePath(letter), 0);
  if (!volume.Valid()) return false;
  STORAGE_DEVICE_NUMBER number = {};
  DWORD returned = 0;
  // A short answer counts as failure, so |disk| is set only from a whole STORAGE_DEVICE_NUMBER.
  if (!Send(volume.Get(), IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &number, sizeof(number),
            returned) ||
      returned < sizeof(number)) {
    return false;
  }
  disk = number.DeviceNumber;
  return true;
}

bool VolumeFirstExtentDisk(wchar_t letter, DWORD& disk) {
  std::wstring path;
  if (!VolumeGuidPath(letter, path)) return false;
  CHandle volume = OpenDevice(path, GENERIC_READ);
  if (!volume.Valid()) return false;
  std::vector<uint8_t> answer(sizeof(VOLUME_DISK_EXTENTS) + kMaxExtents * sizeof(DISK_EXTENT), 0);
  DWORD returned = 0;
  if (!Send(volume.Get(), IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, answer.data(),
            static_cast<DWORD>(answer.size()), returned) ||
      returned < sizeof(VOLUME_DISK_EXTENTS)) {
    return false;
  }
  const auto* extents = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(answer.data());
  // A reply with a full header but no extents gives no disk.
  if (extents->NumberOfDiskExtents == 0) return false;
  disk = extents->Extents[0].DiskNumber;
  return true;
}

bool AtaDirectIdentify(DWORD disk, IdentifyData& data) {
  CHandle drive = OpenDevice(PhysicalDrivePath(disk), kReadWrite);
  if (!drive.Valid()) return false;
  // The direct request has the driver transfer straight into this memory, which must meet the
  // adapter's alignment; 64 bytes covers the usual masks.
  struct alignas(64) Block {
    uint8_t bytes[kIdentifySize];
  };
  Block block = {};
  ATA_PASS_THROUGH_DIRECT request = AtaDirectIdentifyRequest(block.bytes);
  DWORD returned = 0;
  // The request is both input and output: the driver writes its status back into |request| while
  // the data lands in |block|.
  if (!Send(drive.Get(), IOCTL_ATA_PASS_THROUGH_DIRECT, &request, sizeof(request), &request,
            sizeof(request), returned)) {
    return false;
  }
  // Here the returned count covers the request structure, not the data, so the whole block size is
  // passed as the filled count.
  const std::vector<uint8_t> reply(block.bytes, block.bytes + kIdentifySize);
  return IdentifyFromReply(reply, 0, kIdentifySize, data);
}

bool SmartIdentify(DWORD disk, IdentifyData& data) {
  CHandle drive = OpenDevice(PhysicalDrivePath(disk), kReadWrite);
  if (!drive.Valid()) return false;
  // The drive number also picks the device register value; see IdentifyCommand.
  const std::vector<uint8_t> request = SmartIdentifyRequest(static_cast<uint8_t>(disk));
  std::vector<uint8_t> reply(SmartIdentifyLayout::kOutputSize, 0);
  DWORD returned = 0;
  return Send(drive.Get(), SMART_RCV_DRIVE_DATA, request.data(), static_cast<DWORD>(request.size()),
              reply.data(), static_cast<DWORD>(reply.size()), returned) &&
         IdentifyFromReply(reply, SmartIdentifyLayout::kDataOffset, returned, data);
}

bool AtaPassThroughIdentify(DWORD disk, IdentifyData& data) {
  std::vector<uint8_t> buffer = AtaPassThroughIdentifyRequest();
  DWORD returned = 0;
  // The whole 556-byte buffer goes in; the identify block comes back at offset 44 of the same
  // buffer.
  return SendInPlace(PhysicalDrivePath(disk), IOCTL_ATA_PASS_THROUGH, buffer,
                     static_cast<DWORD>(buffer.size()), returned) &&
         IdentifyFromReply(buffer, AtaPassThroughLayout::kDataOffset, returned, data);
}

bool MiniportIdentify(DWORD disk, IdentifyData& data) {
  // E.g. disk 3 is target 1 on \\.\Scsi1:.
  std::vector<uint8_t> buffer = MiniportIdentifyRequest(static_cast<uint8_t>(disk % 2));
  DWORD returned = 0;
  IdentifyData answer = {};
  // Only the 60-byte header and command block are sent; the full 557-byte buffer takes the answer.
  if (!SendInPlace(ScsiControllerPath(disk / 2), IOCTL_SCSI_MINIPORT, buffer,
                   MiniportIdentifyLayout::kInputSize, returned) ||
      !IdentifyFromReply(buffer, MiniportIdentifyLayout::kDataOffset, returned, answer) ||
      IdentifyModel(answer).empty()) {
    return false;
  }
  data = answer;
  return true;
}

}  // namespace diskdevice
