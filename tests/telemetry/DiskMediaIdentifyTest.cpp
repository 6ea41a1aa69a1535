/*
 * Checks the pure helpers that read ATA identify data and build the three identify requests.
 * IsNonRotating and IdentifyModel read an IdentifyData word array that the MakeIdentify fake
 * fills, and IdentifyFromReply copies the block out of a raw reply at a given offset. The request
 * builders return byte buffers or a struct, and the tests compare their header fields, task-file
 * registers and data offsets byte by byte. U32 and U16 read fields in host byte order at any
 * offset.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "telemetry/DiskMediaIdentify.h"
#include "tests/telemetry/DiskMediaFake.h"

namespace {

// Reads a 32-bit field at an arbitrary byte offset through memcpy, so no unaligned cast is needed.
// The caller must keep offset + 4 within the vector.
uint32_t U32(const std::vector<uint8_t>& bytes, std::size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

uint16_t U16(const std::vector<uint8_t>& bytes, std::size_t offset) {
  uint16_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

// Only the exact value 1 means non-rotating. 0 and a real speed both fail, and 0x0401 fails too,
// which shows the whole word is compared and not just its low byte.
TEST(IdentifyData, RotationRateOneIsNonRotating) {
  EXPECT_TRUE(IsNonRotating(MakeIdentify(1, "X")));
  EXPECT_FALSE(IsNonRotating(MakeIdentify(0, "X")));
  EXPECT_FALSE(IsNonRotating(MakeIdentify(7200, "X")));
  EXPECT_FALSE(IsNonRotating(MakeIdentify(0x0401, "X")));
}

TEST(IdentifyData, ModelIsReadHighByteFirstTrimmedAndCutAtAZero) {
  EXPECT_EQ(L"Samsung SSD 850 EVO 250GB",
            IdentifyModel(MakeIdentify(1, "Samsung SSD 850 EVO 250GB")));
  // The source text is longer than 40 characters, and only the first 40, which fill the model's 20
  // words, come back.
  EXPECT_EQ(L"A 40 CHARACTER MODEL NAME FILLING ALL 20",
            IdentifyModel(MakeIdentify(1, "A 40 CHARACTER MODEL NAME FILLING ALL 20 WORDS")));
  IdentifyData data = MakeIdentify(1, "  KINGSTON");
  EXPECT_EQ(L"KINGSTON", IdentifyModel(data));
  // Given the result, the model begins at word 27: word 27 holds the two blanks, 28 "KI", 29 "NG"
  // and 30 "ST". A zero high byte in word 30 ends the text there, and trimming the leading blanks
  // leaves "KING".
  data[30] = 0x0041;  // a zero byte, then "A"
  EXPECT_EQ(L"KING", IdentifyModel(data));
  EXPECT_EQ(L"", IdentifyModel(IdentifyData{}));
}

TEST(IdentifyData, ReplyMustHoldTheWholeBlock) {
  // A 44-byte header is followed by a 512-byte block. Byte 44 + 2*217 is the low byte of word 217,
  // so the block reads as rotation rate 1.
  std::vector<uint8_t> reply(44 + 512, 0);
  reply[44 + 2 * 217] = 1;
  IdentifyData data = {};
  // The third argument is the reported reply length. 44 + 511 leaves the block one byte short, and
  // the 100-byte vector below is shorter than its claimed 556, so both the length and the vector
  // must reach offset + 512.
  EXPECT_FALSE(IdentifyFromReply(reply, 44, 44 + 511, data));
  EXPECT_FALSE(IdentifyFromReply(std::vector<uint8_t>(100, 0), 44, 556, data));
  ASSERT_TRUE(IdentifyFromReply(reply, 44, 44 + 512, data));
  EXPECT_TRUE(IsNonRotating(data));
}

TEST(IdentifyRequests, MiniportRequestCarriesTheScsiDiskHeaderAndAnIdentify) {
  const std::vector<uint8_t> request = MiniportIdentifyRequest(1);
  // 557 is the 28-byte header plus the 529 bytes announced by its length field at offset 24.
  ASSERT_EQ(557u, request.size());
  EXPECT_EQ(60u, MiniportIdentifyLayout::kInputSize);
  EXPECT_EQ(28u, U32(request, 0));  // header length
  EXPECT_EQ(0, std::memcmp(request.data() + 4, "SCSIDISK", 8));
  EXPECT_EQ(10000u, U32(request, 12));
  EXPECT_EQ(0x1B0501u, U32(request, 16));
  EXPECT_EQ(0u, U32(request, 20));
  EXPECT_EQ(529u, U32(request, 24));
  // The register block starts 4 bytes after the 28-byte header and holds the command at its byte
  // 6. Byte 12 after the header carries the target.
  EXPECT_EQ(0xEC, request[28 + 4 + 6]);  // command register
  EXPECT_EQ(1, request[28 + 12]);        // drive number = target
  EXPECT_EQ(44u, MiniportIdentifyLayout::kDataOffset);
}

TEST(IdentifyRequests, SmartRequestIsA33ByteIdentifyCommand) {
  for (const uint8_t drive : {2, 3}) {
    const std::vector<uint8_t> request = SmartIdentifyRequest(drive);
    ASSERT_EQ(33u, request.size());
    EXPECT_EQ(512u, U32(request, 0));
    // The drive-head register follows drive parity: 0xB0 for odd drive 3 and 0xA0 for even drive
    // 2.
    const uint8_t kRegisters[8] = {0,    1, 1, 0, 0, static_cast<uint8_t>(drive & 1 ? 0xB0 : 0xA0),
                                   0xEC, 0};
    EXPECT_EQ(0, std::memcmp(request.data() + 4, kRegisters, 8));
    EXPECT_EQ(drive, request[12]);
  }
  EXPECT_EQ(528u, SmartIdentifyLayout::kOutputSize);
  EXPECT_EQ(16u, SmartIdentifyLayout::kDataOffset);
}

TEST(IdentifyRequests, AtaPassThroughBufferPointsAtItsOwnDataBlock) {
  const std::vector<uint8_t> buffer = AtaPassThroughIdentifyRequest();
  // 556 = 44 + 512. The block sits at the data-offset field's 44, which lies past the 40-byte
  // header.
  ASSERT_EQ(556u, buffer.size());
  EXPECT_EQ(40u, U16(buffer, 0));                // header length
  EXPECT_EQ(ATA_FLAGS_DATA_IN, U16(buffer, 2));  // flags
  EXPECT_EQ(512u, U32(buffer, 8));               // transfer length
  EXPECT_EQ(5u, U32(buffer, 12));                // time-out
  EXPECT_EQ(44u, U32(buffer, 20));               // data offset
  EXPECT_EQ(0xE0, buffer[32 + 5]);               // device register
  EXPECT_EQ(0xEC, buffer[32 + 6]);               // command register

  // The direct form carries a pointer to the caller's buffer instead of an offset, so the buffer
  // has to live as long as the request is used.
  uint8_t block[512];
  const ATA_PASS_THROUGH_DIRECT direct = AtaDirectIdentifyRequest(block);
  EXPECT_EQ(sizeof(direct), direct.Length);
  EXPECT_EQ(ATA_FLAGS_DATA_IN, direct.AtaFlags);
  EXPECT_EQ(512u, direct.DataTransferLength);
  EXPECT_EQ(5u, direct.TimeOutValue);
  EXPECT_EQ(block, direct.DataBuffer);
  EXPECT_EQ(0xE0, direct.CurrentTaskFile[5]);
  EXPECT_EQ(0xEC, direct.CurrentTaskFile[6]);
}

}  // namespace
