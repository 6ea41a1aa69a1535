#pragma once

#include <windows.h>

#include <ntddscsi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ATA IDENTIFY DEVICE data and the request layouts that read it. Pure
// helpers: the device calls that send the requests live in the platform.

// The 256 words of an IDENTIFY DEVICE answer.
using IdentifyData = std::array<uint16_t, 256>;

constexpr std::size_t kIdentifySize = 512;
constexpr uint8_t kAtaIdentify = 0xEC;

// Word 217, the nominal media rotation rate: 1 means non-rotating.
bool IsNonRotating(const IdentifyData& data);

// The model number (words 27 to 46, each word's high byte first), cut at
// 40 characters or a zero byte and trimmed.
std::wstring IdentifyModel(const IdentifyData& data);

// Reads the identify block at |offset| of a reply of which |returned| bytes
// were filled; false when the reply does not hold the whole block.
bool IdentifyFromReply(const std::vector<uint8_t>& reply, std::size_t offset, std::size_t returned,
                       IdentifyData& data);

// SMART_RCV_DRIVE_DATA: a 33-byte command block in, 528 bytes out with the
// identify block after the 16-byte status header.
struct SmartIdentifyLayout {
  static constexpr std::size_t kInputSize = 33;
  static constexpr std::size_t kOutputSize = 528;
  static constexpr std::size_t kDataOffset = 16;
};
std::vector<uint8_t> SmartIdentifyRequest(uint8_t driveNumber);

// IOCTL_ATA_PASS_THROUGH: one 556-byte buffer in and out, the pass-through
// header followed by a filler word and the identify block.
struct AtaPassThroughLayout {
  static constexpr std::size_t kBufferSize = 556;
  static constexpr std::size_t kDataOffset = 44;
};
std::vector<uint8_t> AtaPassThroughIdentifyRequest();

// IOCTL_SCSI_MINIPORT with the "SCSIDISK" identify control code: a 28-byte
// control header and a command block (60 bytes in), 557 bytes out with the
// identify block after the header and the 16-byte status.
struct MiniportIdentifyLayout {
  static constexpr std::size_t kInputSize = 60;
  static constexpr std::size_t kOutputSize = 557;
  static constexpr std::size_t kDataOffset = 44;
  static constexpr ULONG kControlCode = 0x1B0501;
  static constexpr ULONG kTimeout = 10000;
};
std::vector<uint8_t> MiniportIdentifyRequest(uint8_t target);

// IOCTL_ATA_PASS_THROUGH_DIRECT: IDENTIFY DEVICE into |buffer| (512 bytes),
// device register 0xE0, data in, time-out 5 seconds.
ATA_PASS_THROUGH_DIRECT AtaDirectIdentifyRequest(void* buffer);
