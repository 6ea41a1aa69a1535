/*
 * Builds the request buffers for the three buffered ways of reading an ATA IDENTIFY DEVICE block
 * and the structure for the direct one. It decodes the answer into 256 little-endian words. The
 * static_asserts tie the platform structure sizes to the byte layouts the header promises, so a
 * packing change fails the build instead of shifting the data offset. Device code sends what these
 * functions build and passes the reply to IdentifyFromReply. IsNonRotating and IdentifyModel then
 * read single fields of the decoded words.
 */
#include "telemetry/DiskMediaIdentify.h"

#include <winioctl.h>

#include <algorithm>
#include <cstring>

namespace {

// Word indexes within the 256-word block, not byte offsets.
constexpr std::size_t kRotationRateWord = 217;
constexpr std::size_t kModelFirstWord = 27;
constexpr std::size_t kModelWords = 20;
// Device register with the LBA bit set; in CurrentTaskFile byte 5 is the device register and byte
// 6 the command.
constexpr uint8_t kDeviceLba = 0xE0;
constexpr ULONG kAtaTimeoutSeconds = 5;

// SENDCMDINPARAMS without its one-byte buffer.
constexpr std::size_t kCommandBlockSize = sizeof(SENDCMDINPARAMS) - 1;

static_assert(sizeof(SENDCMDINPARAMS) == SmartIdentifyLayout::kInputSize, "packed layout");
static_assert(offsetof(SENDCMDOUTPARAMS, bBuffer) == SmartIdentifyLayout::kDataOffset,
              "status header");
static_assert(sizeof(SRB_IO_CONTROL) + kCommandBlockSize == MiniportIdentifyLayout::kInputSize,
              "miniport request");
static_assert(sizeof(SRB_IO_CONTROL) + offsetof(SENDCMDOUTPARAMS, bBuffer) ==
                  MiniportIdentifyLayout::kDataOffset,
              "miniport reply");
static_assert(sizeof(void*) != 4 ||
                  sizeof(ATA_PASS_THROUGH_EX) + sizeof(ULONG) == AtaPassThroughLayout::kDataOffset,
              "pass-through header and filler");

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring TrimBlanks(const std::wstring& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
  return first < last ? std::wstring(first, last) : std::wstring();
}

template <typename T>
void Put(std::vector<uint8_t>& buffer, std::size_t offset, const T& value) {
  // Copies the raw bytes at |offset|; callers size |buffer| so the value fits.
  std::memcpy(buffer.data() + offset, &value, sizeof(value));
}

SENDCMDINPARAMS IdentifyCommand(uint8_t driveNumber) {
  SENDCMDINPARAMS command = {};
  command.cBufferSize = kIdentifySize;
  command.irDriveRegs.bSectorCountReg = 1;
  command.irDriveRegs.bSectorNumberReg = 1;
  // Bit 4 of the drive/head register selects the second device on the channel: odd drive numbers
  // give 0xB0, even ones 0xA0.
  command.irDriveRegs.bDriveHeadReg = (driveNumber & 1) ? 0xB0 : 0xA0;
  command.irDriveRegs.bCommandReg = kAtaIdentify;
  command.bDriveNumber = driveNumber;
  return command;
}

}  // namespace

bool IsNonRotating(const IdentifyData& data) { return data[kRotationRateWord] == 1; }

std::wstring IdentifyModel(const IdentifyData& data) {
  std::wstring model;
  // Each word holds two characters, high byte first; word 0x5341 gives "SA".
  for (std::size_t word = kModelFirstWord; word < kModelFirstWord + kModelWords; ++word) {
    for (const uint8_t byte :
         {static_cast<uint8_t>(data[word] >> 8), static_cast<uint8_t>(data[word] & 0xFF)}) {
      // A zero byte ends the name early, and the remaining bytes of the 40-byte field are not
      // read.
      if (byte == 0) return TrimBlanks(model);
      model.push_back(static_cast<wchar_t>(byte));
    }
  }
  // Removes the pad blanks of the fixed 40-byte field.
  return TrimBlanks(model);
}

bool IdentifyFromReply(const std::vector<uint8_t>& reply, std::size_t offset, std::size_t returned,
                       IdentifyData& data) {
  const std::size_t end = offset + kIdentifySize;
  // Both the filled count and the buffer must cover offset + 512; a SMART reply needs 16 + 512 =
  // 528 bytes.
  if (returned < end || reply.size() < end) return false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Bytes are little-endian: reply bytes 0x34, 0x12 give word 0x1234.
    data[i] = static_cast<uint16_t>(reply[offset + 2 * i] | (reply[offset + 2 * i + 1] << 8));
  }
  return true;
}

std::vector<uint8_t> SmartIdentifyRequest(uint8_t driveNumber) {
  // The command block fills the whole 33-byte input, a size the static_assert above holds fixed.
  std::vector<uint8_t> request(SmartIdentifyLayout::kInputSize, 0);
  Put(request, 0, IdentifyCommand(driveNumber));
  return request;
}

std::vector<uint8_t> AtaPassThroughIdentifyRequest() {
  ATA_PASS_THROUGH_EX header = {};
  header.Length = sizeof(header);
  header.AtaFlags = ATA_FLAGS_DATA_IN;
  header.DataTransferLength = kIdentifySize;
  header.TimeOutValue = kAtaTimeoutSeconds;
  // The identify data is placed at this byte offset within the same buffer that starts with the
  // header.
  header.DataBufferOffset = AtaPassThroughLayout::kDataOffset;
  header.CurrentTaskFile[5] = kDeviceLba;
  header.CurrentTaskFile[6] = kAtaIdentify;
  std::vector<uint8_t> buffer(AtaPassThroughLayout::kBufferSize, 0);
  Put(buffer, 0, header);
  return buffer;
}

std::vector<uint8_t> MiniportIdentifyRequest(uint8_t target) {
  SRB_IO_CONTROL control = {};
  control.HeaderLength = sizeof(control);
  std::memcpy(control.Signature, "SCSIDISK", sizeof(control.Signature));
  control.Timeout = MiniportIdentifyLayout::kTimeout;
  control.ControlCode = MiniportIdentifyLayout::kControlCode;
  // Counts what follows the 28-byte control header in the answer: the status part with its
  // one-byte buffer plus 512 bytes, so 28 + 529 = 557.
  control.Length = sizeof(SENDCMDOUTPARAMS) + kIdentifySize;
  SENDCMDINPARAMS command = {};
  command.irDriveRegs.bCommandReg = kAtaIdentify;
  command.bDriveNumber = target;
  std::vector<uint8_t> buffer(MiniportIdentifyLayout::kOutputSize, 0);
  Put(buffer, 0, control);
  // Only 32 bytes of the command block are copied, without its one-byte buffer, so the request
  // ends at 28 + 32 = 60 bytes.
  std::memcpy(buffer.data() + sizeof(control), &command, kCommandBlockSize);
  return buffer;
}

ATA_PASS_THROUGH_DIRECT AtaDirectIdentifyRequest(void* buffer) {
  ATA_PASS_THROUGH_DIRECT request = {};
  request.Length = sizeof(request);
  request.AtaFlags = ATA_FLAGS_DATA_IN;
  request.DataTransferLength = kIdentifySize;
  request.TimeOutValue = kAtaTimeoutSeconds;
  // The transfer goes into the caller's memory; the structure itself carries no data.
  request.DataBuffer = buffer;
  request.CurrentTaskFile[5] = kDeviceLba;
  request.CurrentTaskFile[6] = kAtaIdentify;
  return request;
}
