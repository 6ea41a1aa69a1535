/*
 * Reads a disk serial number for the machine identifier. It tries four device query methods in a
 * fixed order and stops at the first that answers. Three of them scan \\.\PhysicalDrive0 to 15,
 * and one scans \\.\Scsi0: to 15: with targets 0 and 1. Each method builds its request buffer by
 * hand, sends it through IMidDevice::Control and passes the raw identify or descriptor bytes to
 * the text helpers. ReadDiskSerial trims trailing blanks from whatever text wins.
 */
#include "telemetry/MachineIdDisk.h"

#include <winioctl.h>

#include <ntddscsi.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "telemetry/MachineIdDiskText.h"

namespace {

constexpr int kMaxDevices = 16;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kIdentifySize = 512;
constexpr uint8_t kAtaIdentify = 0xEC;
constexpr uint8_t kAtaIdentifyPacket = 0xA1;
constexpr uint8_t kAtapiBit = 0x10;

// SENDCMDINPARAMS without its one-byte buffer, and SENDCMDOUTPARAMS up to
// its buffer.
constexpr DWORD kCommandBlockSize = sizeof(SENDCMDINPARAMS) - 1;
// Identify data starts right after the reply header. The asserts below pin this layout at 528
// bytes for the SMART reply and offset 44 for the miniport reply.
constexpr DWORD kReplyHeaderSize = offsetof(SENDCMDOUTPARAMS, bBuffer);
constexpr DWORD kSmartReplySize = kReplyHeaderSize + kIdentifySize;
constexpr DWORD kZeroBlockReplySize = 545;

constexpr DWORD kMiniportIdentify = 0x1B0501;
constexpr DWORD kMiniportTimeout = 10000;
constexpr DWORD kMiniportInputSize = sizeof(SRB_IO_CONTROL) + kCommandBlockSize;
constexpr DWORD kMiniportDataOffset = sizeof(SRB_IO_CONTROL) + kReplyHeaderSize;
constexpr DWORD kMiniportReplySize = 557;
constexpr std::size_t kModelOffset = 2 * 27;

constexpr DWORD kDescriptorReplySize = 10000;

// The control codes and sizes are asserted because every buffer here is sized and offset by hand.
static_assert(SMART_GET_VERSION == 0x74080, "SMART_GET_VERSION");
static_assert(SMART_RCV_DRIVE_DATA == 0x7C088, "SMART_RCV_DRIVE_DATA");
static_assert(IOCTL_SCSI_MINIPORT == 0x4D008, "IOCTL_SCSI_MINIPORT");
static_assert(IOCTL_STORAGE_QUERY_PROPERTY == 0x2D1400, "IOCTL_STORAGE_QUERY_PROPERTY");
static_assert(kCommandBlockSize == 32 && sizeof(SENDCMDINPARAMS) == 33, "command block");
static_assert(kSmartReplySize == 528 && kMiniportInputSize == 60 && kMiniportDataOffset == 44,
              "request layouts");

std::wstring PhysicalDrivePath(int drive) {
  return L"\\\\.\\PhysicalDrive" + std::to_wstring(drive);
}

std::wstring ScsiPath(int controller) { return L"\\\\.\\Scsi" + std::to_wstring(controller) + L":"; }

bool SmartVersion(IMidDevice& device, GETVERSIONINPARAMS& version) {
  version = {};
  DWORD returned = 0;
  return device.Control(SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), returned);
}

// The identify command of the first method: IDENTIFY PACKET for a drive
// whose ATAPI bit is set in the IDE device map.
SENDCMDINPARAMS SmartIdentifyCommand(int drive, BYTE deviceMap) {
  SENDCMDINPARAMS command = {};
  command.cBufferSize = kIdentifySize;
  command.irDriveRegs.bSectorCountReg = 1;
  command.irDriveRegs.bSectorNumberReg = 1;
  // Odd drive numbers get 0xB0 and even ones 0xA0, so drive 1 gives 0xB0.
  command.irDriveRegs.bDriveHeadReg = (drive & 1) ? 0xB0 : 0xA0;
  // The map is shifted by the drive number and tested against 0x10. For drive 1 with map 0x20, the
  // shift gives 0x10, so IDENTIFY PACKET is sent.
  const bool atapi = ((static_cast<unsigned>(deviceMap) >> drive) & kAtapiBit) != 0;
  command.irDriveRegs.bCommandReg = atapi ? kAtaIdentifyPacket : kAtaIdentify;
  command.bDriveNumber = static_cast<BYTE>(drive);
  return command;
}

bool SmartIdentifyDrive(IMidDevice& device, int drive, std::string& serial) {
  GETVERSIONINPARAMS version;
  // An empty IDE device map means no drive can be addressed this way.
  if (!SmartVersion(device, version) || version.bIDEDeviceMap == 0) return false;
  const SENDCMDINPARAMS command = SmartIdentifyCommand(drive, version.bIDEDeviceMap);
  std::vector<uint8_t> reply(kSmartReplySize, 0);
  DWORD returned = 0;
  // Only the 32-byte command block is sent, without the one-byte buffer at its end.
  if (!device.Control(SMART_RCV_DRIVE_DATA, &command, kCommandBlockSize, reply.data(),
                      kSmartReplySize, returned)) {
    return false;
  }
  serial = AtaSerialText(reply.data() + kReplyHeaderSize);
  return true;
}

std::vector<uint8_t> MiniportRequest(int target) {
  SRB_IO_CONTROL control = {};
  control.HeaderLength = sizeof(control);
  std::memcpy(control.Signature, "SCSIDISK", sizeof(control.Signature));
  control.Timeout = kMiniportTimeout;
  control.ControlCode = kMiniportIdentify;
  // The length counts a whole SENDCMDOUTPARAMS plus the 512-byte identify block.
  control.Length = sizeof(SENDCMDOUTPARAMS) + kIdentifySize;
  SENDCMDINPARAMS command = {};
  command.irDriveRegs.bCommandReg = kAtaIdentify;
  command.bDriveNumber = static_cast<BYTE>(target);
  // One 557-byte buffer serves as both input and output. Its first 60 bytes are the request, and
  // the identify data is read back from offset 44.
  std::vector<uint8_t> buffer(kMiniportReplySize, 0);
  std::memcpy(buffer.data(), &control, sizeof(control));
  std::memcpy(buffer.data() + sizeof(control), &command, kCommandBlockSize);
  return buffer;
}

// The model number's first character (word 27's high byte) is not zero.
bool HasModelNumber(const uint8_t* identify) { return identify[kModelOffset + 1] != 0; }

bool MiniportIdentifyTarget(IMidDevice& device, int target, std::string& serial) {
  std::vector<uint8_t> buffer = MiniportRequest(target);
  DWORD returned = 0;
  if (!device.Control(IOCTL_SCSI_MINIPORT, buffer.data(), kMiniportInputSize, buffer.data(),
                      kMiniportReplySize, returned)) {
    return false;
  }
  const uint8_t* identify = buffer.data() + kMiniportDataOffset;
  // A reply whose model text starts with zero counts as no drive, so the next target or controller
  // is tried.
  if (!HasModelNumber(identify)) return false;
  serial = AtaSerialText(identify);
  return true;
}

bool StorageDescriptorDrive(IMidDevice& device, std::string& serial) {
  STORAGE_PROPERTY_QUERY query = {};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  std::vector<uint8_t> reply(kDescriptorReplySize, 0);
  DWORD returned = 0;
  if (!device.Control(IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), reply.data(),
                      kDescriptorReplySize, returned)) {
    return false;
  }
  // Success of the call alone decides, and the serial text is taken from the descriptor as it
  // comes.
  serial = DescriptorSerialText(reply);
  return true;
}

bool SmartZeroBlockDrive(IMidDevice& device, std::string& serial) {
  GETVERSIONINPARAMS version;
  // Only the version call has to succeed here, and unlike the first method the device map is not
  // checked.
  if (!SmartVersion(device, version)) return false;
  SENDCMDINPARAMS command = {};
  // The drive number, sector registers and buffer size stay zero, and 545 reply bytes are offered.
  command.irDriveRegs.bCommandReg = kAtaIdentify;
  std::vector<uint8_t> reply(kZeroBlockReplySize, 0);
  DWORD returned = 0;
  // Here the full 33-byte SENDCMDINPARAMS is sent.
  if (!device.Control(SMART_RCV_DRIVE_DATA, &command, sizeof(command), reply.data(),
                      kZeroBlockReplySize, returned)) {
    return false;
  }
  serial = AtaSerialText(reply.data() + kReplyHeaderSize);
  return true;
}

// Runs |ask| on each physical drive that opens with |access| and |share|.
template <typename Ask>
bool ScanPhysicalDrives(IMachineIdPlatform& platform, DWORD access, DWORD share, Ask ask) {
  // Drives that do not open are skipped. The scan stops at the first drive whose query succeeds,
  // so a later drive is never asked.
  for (int drive = 0; drive < kMaxDevices; ++drive) {
    const std::unique_ptr<IMidDevice> device =
        platform.OpenDevice(PhysicalDrivePath(drive), access, share);
    if (device && ask(*device, drive)) return true;
  }
  return false;
}

}  // namespace

bool SerialBySmartIdentify(IMachineIdPlatform& platform, std::string& serial) {
  return ScanPhysicalDrives(platform, kReadWrite, kShareReadWrite,
                            [&](IMidDevice& device, int drive) {
                              return SmartIdentifyDrive(device, drive, serial);
                            });
}

bool SerialByMiniportIdentify(IMachineIdPlatform& platform, std::string& serial) {
  for (int controller = 0; controller < kMaxDevices; ++controller) {
    const std::unique_ptr<IMidDevice> device =
        platform.OpenDevice(ScsiPath(controller), kReadWrite, kShareReadWrite);
    if (!device) continue;
    // Each controller that opens is asked for targets 0 and 1 before the next controller is tried.
    for (const int target : {0, 1}) {
      if (MiniportIdentifyTarget(*device, target, serial)) return true;
    }
  }
  return false;
}

bool SerialByStorageDescriptor(IMachineIdPlatform& platform, std::string& serial) {
  // The drive is opened with no read or write access, which is enough for a property query.
  return ScanPhysicalDrives(platform, 0, kShareReadWrite, [&](IMidDevice& device, int) {
    return StorageDescriptorDrive(device, serial);
  });
}

bool SerialBySmartZeroBlock(IMachineIdPlatform& platform, std::string& serial) {
  // This method additionally shares delete access when opening each drive.
  return ScanPhysicalDrives(platform, kReadWrite, kShareReadWrite | FILE_SHARE_DELETE,
                            [&](IMidDevice& device, int) {
                              return SmartZeroBlockDrive(device, serial);
                            });
}

bool ReadDiskSerial(IMachineIdPlatform& platform, std::string& serial) {
  using Method = bool (*)(IMachineIdPlatform&, std::string&);
  // The order decides the result: the first method that succeeds wins, even if its text is empty.
  for (const Method method : {SerialBySmartIdentify, SerialByMiniportIdentify,
                              SerialByStorageDescriptor, SerialBySmartZeroBlock}) {
    std::string text;
    if (method(platform, text)) {
      // Trailing blanks are trimmed once here, for whichever method answered.
      serial = TrimTrailingBlanks(text);
      return true;
    }
  }
  return false;
}
