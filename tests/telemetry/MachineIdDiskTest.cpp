/*
 * Tests the disk-serial part of the machine id. ReadDiskSerial tries four methods in a fixed order
 * (SMART identify, SCSI miniport identify, storage device descriptor and a zero-block SMART
 * identify), each over sixteen devices, and the first serial found wins. The text helpers turn an
 * ATA identify block or a descriptor reply into that serial. The fake answers device requests by
 * path and control code and records every open and request for the checks.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <winioctl.h>

#include <cstring>

#include "MachineIdFake.h"
#include "telemetry/MachineIdDisk.h"
#include "telemetry/MachineIdDiskText.h"

namespace {

// The control codes the disk methods send, used to filter the recorded requests.
constexpr DWORD kSmartGetVersion = 0x74080;
constexpr DWORD kSmartRcvDriveData = 0x7C088;
constexpr DWORD kScsiMiniport = 0x4D008;
constexpr DWORD kStorageQueryProperty = 0x2D1400;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Device paths opened by the methods: PhysicalDriveN, and ScsiN: with a trailing colon.
std::wstring Drive(int n) { return L"\\\\.\\PhysicalDrive" + std::to_wstring(n); }
std::wstring Scsi(int n) { return L"\\\\.\\Scsi" + std::to_wstring(n) + L":"; }

DWORD Dword(const std::vector<uint8_t>& bytes, std::size_t offset) {
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

// The requests of |code| that were sent.
std::vector<FakeRequest> Sent(const CFakeMachineIdPlatform& platform, DWORD code) {
  std::vector<FakeRequest> sent;
  for (const FakeRequest& request : platform.requests) {
    if (request.code == code) sent.push_back(request);
  }
  return sent;
}

// A drive that answers the first method: version with |map|, identify
// with |serial|.
void SmartDrive(CFakeMachineIdPlatform& platform, int drive, uint8_t map,
                const std::string& serial) {
  // The identify reply is a 16-byte header followed by the identify block, which is where the
  // SMART method reads the block from.
  platform.devices[Drive(drive)][kSmartGetVersion] = Answer(SmartVersionReply(map));
  platform.devices[Drive(drive)][kSmartRcvDriveData] = Answer(AfterHeader(16, IdentifyBlock(serial)));
}

TEST(MachineIdDiskText, AtaSerialWordsHighByteFirstWithTrailingBlanksRemoved) {
  // Serial words are read high byte first. Leading blanks stay, trailing ones go, and a zero byte
  // ends the text.
  const struct {
    std::string field;
    const char* serial;
  } cases[] = {
      {"WD-WCAV12345678", "WD-WCAV12345678"},
      {"  S1234567  ", "  S1234567"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {std::string("AB\0DEF", 6), "AB"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.serial, AtaSerialText(IdentifyBlock(c.field).data())) << c.field;
  }
}

TEST(MachineIdDiskText, DescriptorSerialDecodedWhenHexThenPairsSwapped) {
  // Worked cases: "3957443130313233" is even-length hex that decodes to "9WD10123", and swapping
  // its pairs gives "W91D1032". "4 4142" decodes to 0x40, 'A', 'B' with the blank read as 0, and
  // swapping the first pair gives "A@B". "41004242" gives "A" because the decoded text is cut at
  // its zero before the swap. Text that is not hex, or decodes to unprintable bytes, is swapped
  // raw.
  const struct {
    std::optional<std::string> raw;
    const char* serial;
  } cases[] = {
      {std::string("3957443130313233"), "W91D1032"},  // "9WD10123" decoded
      {std::string("6a6B"), "kj"},                    // either letter case
      {std::string("4 4142"), "A@B"},                 // a blank is the digit 0
      {std::string("41004242"), "A"},                 // a decoded zero ends it
      {std::string("0102"), "1020"},                  // decodes unprintable: kept raw
      {std::string("ABC"), "BAC"},                    // odd length is not hex
      {std::string("WD-WCAV12345"), "DWW-AC1V3254"},
      {std::string("  S12345"), "  1S3254"},
      {std::string("AB\x01"), ""},  // unprintable raw text
      {std::string(""), ""},
      {std::nullopt, ""},  // no serial offset
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.serial, DescriptorSerialText(DescriptorReply(c.raw))) << c.raw.value_or("none");
  }
}

TEST(MachineIdDiskText, DescriptorSerialOffsetOutsideTheAnswerGivesNoSerial) {
  // An offset near the DWORD limit, one past the 10000-byte reply and one exactly at its end all
  // give no serial.
  for (const DWORD offset : {0xFFFFFFF0u, 20000u, 10000u}) {
    std::vector<uint8_t> reply = DescriptorReply(std::string("4142"));
    reply.resize(10000, 'A');
    std::memcpy(reply.data() + offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset), &offset,
                sizeof(offset));
    EXPECT_EQ("", DescriptorSerialText(reply)) << offset;
  }
  // A reply shorter than the descriptor header gives no serial either.
  EXPECT_EQ("", DescriptorSerialText({1, 2, 3}));
}

TEST(MachineIdDisk, SmartIdentifyCommandFollowsTheDriveAndItsAtapiBit) {
  // The head is 0xA0 for even drives and 0xB0 for odd ones. The command becomes 0xA1 when the map
  // bit 0x10 << drive is set, as drives 0 to 2 with 0x10, 0x20 and 0x40 show. Drive 3 with 0x08
  // keeps 0xEC.
  const struct {
    int drive;
    uint8_t map;
    uint8_t head;
    uint8_t command;
  } cases[] = {
      {0, 0x01, 0xA0, 0xEC}, {1, 0x02, 0xB0, 0xEC}, {0, 0x10, 0xA0, 0xA1},
      {1, 0x20, 0xB0, 0xA1}, {2, 0x40, 0xA0, 0xA1}, {3, 0x08, 0xB0, 0xEC},
      {15, 0xFF, 0xB0, 0xEC},  // the map has no bit left for drive 15
  };
  for (const auto& c : cases) {
    CFakeMachineIdPlatform platform;
    SmartDrive(platform, c.drive, c.map, "SERIAL");
    std::string serial;
    ASSERT_TRUE(SerialBySmartIdentify(platform, serial)) << c.drive;
    EXPECT_EQ("SERIAL", serial);
    const std::vector<FakeRequest> identify = Sent(platform, kSmartRcvDriveData);
    ASSERT_EQ(1u, identify.size());
    const std::vector<uint8_t>& in = identify[0].input;
    ASSERT_EQ(32u, in.size());
    EXPECT_EQ(528u, identify[0].outputSize);
    EXPECT_EQ(512u, Dword(in, 0));
    // Features, sector count and number, cylinder, drive/head, command,
    // reserved; then the drive number.
    const std::vector<uint8_t> registers(in.begin() + 4, in.begin() + 13);
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 1, 0, 0, c.head, c.command, 0,
                                    static_cast<uint8_t>(c.drive)}),
              registers)
        << "drive " << c.drive;
    // Drives below c.drive have no fake device and fail to open, so the scan ends at the first
    // answering drive.
    EXPECT_EQ(static_cast<std::size_t>(c.drive) + 1, platform.opens.size()) << "one open per drive";
    EXPECT_EQ(kReadWrite, platform.opens.back().access);
    EXPECT_EQ(kShareReadWrite, platform.opens.back().share);
  }
}

TEST(MachineIdDisk, SmartIdentifyNeedsVersionDeviceMapAndIdentify) {
  CFakeMachineIdPlatform platform;
  // Drive 0 is skipped for its empty device map and drive 1 for its missing version answer. Drive
  // 2's failed identify moves the scan on, so only drives 2 and 3 get identify requests.
  platform.devices[Drive(0)][kSmartGetVersion] = Answer(SmartVersionReply(0));  // empty map
  platform.devices[Drive(0)][kSmartRcvDriveData] = Answer(AfterHeader(16, IdentifyBlock("A")));
  platform.devices[Drive(1)][kSmartRcvDriveData] = Answer(AfterHeader(16, IdentifyBlock("B")));
  platform.devices[Drive(2)][kSmartGetVersion] = Answer(SmartVersionReply(1));
  platform.devices[Drive(2)][kSmartRcvDriveData] = Fail();
  SmartDrive(platform, 3, 1, "D");
  std::string serial;
  ASSERT_TRUE(SerialBySmartIdentify(platform, serial));
  EXPECT_EQ("D", serial);
  const std::vector<FakeRequest> identify = Sent(platform, kSmartRcvDriveData);
  ASSERT_EQ(2u, identify.size());
  EXPECT_EQ(Drive(2), identify[0].path);
  EXPECT_EQ(Drive(3), identify[1].path);
}

TEST(MachineIdDisk, MiniportIdentifyAsksBothTargetsAndNeedsAModel) {
  CFakeMachineIdPlatform platform;
  // Target 0 gets a block with an empty model and target 1 gets a model, so the serial comes from
  // the second request on the same adapter.
  platform.devices[Scsi(2)][kScsiMiniport] = [](const std::vector<uint8_t>& in) {
    const std::string model = in[28 + 12] == 0 ? "" : "Disk Model";
    return std::optional<std::vector<uint8_t>>(AfterHeader(44, IdentifyBlock("  MINI  ", model)));
  };
  std::string serial;
  ASSERT_TRUE(SerialByMiniportIdentify(platform, serial));
  EXPECT_EQ("  MINI", serial);
  const std::vector<FakeRequest> sent = Sent(platform, kScsiMiniport);
  ASSERT_EQ(2u, sent.size());
  for (std::size_t target = 0; target < sent.size(); ++target) {
    const std::vector<uint8_t>& in = sent[target].input;
    EXPECT_EQ(Scsi(2), sent[target].path);
    ASSERT_EQ(60u, in.size());
    EXPECT_EQ(557u, sent[target].outputSize);
    EXPECT_EQ(28u, Dword(in, 0));
    EXPECT_EQ("SCSIDISK", std::string(in.begin() + 4, in.begin() + 12));
    EXPECT_EQ(10000u, Dword(in, 12));
    EXPECT_EQ(0x1B0501u, Dword(in, 16));
    EXPECT_EQ(529u, Dword(in, 24));
    EXPECT_EQ(0xEC, in[28 + 10]);
    EXPECT_EQ(target, in[28 + 12]);
  }
  // Scsi0 and Scsi1 fail to open, and the scan stops at Scsi2 once it answers.
  EXPECT_EQ((std::vector<std::wstring>{Scsi(0), Scsi(1), Scsi(2)}), platform.OpenedPaths());
}

TEST(MachineIdDisk, MiniportAnswerWithoutModelDoesNotCount) {
  CFakeMachineIdPlatform platform;
  // Both targets of Scsi0 answer without a model, so no serial is taken and all sixteen adapters
  // are still opened.
  platform.devices[Scsi(0)][kScsiMiniport] = Answer(AfterHeader(44, IdentifyBlock("SER", "")));
  std::string serial;
  EXPECT_FALSE(SerialByMiniportIdentify(platform, serial));
  EXPECT_EQ(2u, Sent(platform, kScsiMiniport).size());
  EXPECT_EQ(16u, platform.opens.size());
}

TEST(MachineIdDisk, StorageDescriptorOpensWithoutAccessAndCountsAnEmptySerial) {
  CFakeMachineIdPlatform platform;
  // A descriptor with no serial offset still counts as an answer and replaces "old" with an empty
  // serial. Drive 0 fails to open first.
  platform.devices[Drive(1)][kStorageQueryProperty] = Answer(DescriptorReply(std::nullopt));
  std::string serial = "old";
  ASSERT_TRUE(SerialByStorageDescriptor(platform, serial));
  EXPECT_EQ("", serial);
  ASSERT_EQ(2u, platform.opens.size());
  // The descriptor device is opened with access 0, asking for neither read nor write.
  EXPECT_EQ(0u, platform.opens[1].access);
  EXPECT_EQ(kShareReadWrite, platform.opens[1].share);
  const FakeRequest& sent = platform.requests.at(0);
  EXPECT_EQ(10000u, sent.outputSize);
  ASSERT_EQ(sizeof(STORAGE_PROPERTY_QUERY), sent.input.size());
  EXPECT_EQ(static_cast<DWORD>(StorageDeviceProperty), Dword(sent.input, 0));
  EXPECT_EQ(static_cast<DWORD>(PropertyStandardQuery), Dword(sent.input, 4));
}

TEST(MachineIdDisk, SmartZeroBlockSendsOnlyTheIdentifyCommand) {
  CFakeMachineIdPlatform platform;
  // An empty device map does not stop this method: drive 4 answers with it, the open adds
  // FILE_SHARE_DELETE, and the 33-byte input is zero except for the command byte.
  platform.devices[Drive(4)][kSmartGetVersion] = Answer(SmartVersionReply(0));
  platform.devices[Drive(4)][kSmartRcvDriveData] = Answer(AfterHeader(16, IdentifyBlock("ZB  ")));
  std::string serial;
  ASSERT_TRUE(SerialBySmartZeroBlock(platform, serial));
  EXPECT_EQ("ZB", serial);
  EXPECT_EQ(kShareReadWrite | FILE_SHARE_DELETE, platform.opens.back().share);
  EXPECT_EQ(kReadWrite, platform.opens.back().access);
  const std::vector<FakeRequest> identify = Sent(platform, kSmartRcvDriveData);
  ASSERT_EQ(1u, identify.size());
  std::vector<uint8_t> expected(33, 0);
  expected[10] = 0xEC;
  EXPECT_EQ(expected, identify[0].input);
  EXPECT_EQ(545u, identify[0].outputSize);
}

TEST(MachineIdDisk, MethodsRunInOrderOverSixteenDevicesEach) {
  CFakeMachineIdPlatform platform;
  std::string serial;
  // With no device answering, every method runs over all sixteen devices, giving 64 opens in
  // method order.
  EXPECT_FALSE(ReadDiskSerial(platform, serial));
  std::vector<std::wstring> expected;
  for (int i = 0; i < 16; ++i) expected.push_back(Drive(i));
  for (int i = 0; i < 16; ++i) expected.push_back(Scsi(i));
  for (int i = 0; i < 16; ++i) expected.push_back(Drive(i));
  for (int i = 0; i < 16; ++i) expected.push_back(Drive(i));
  EXPECT_EQ(expected, platform.OpenedPaths());
  // Index 40 falls in the descriptor pass (opens 32 to 47) and index 60 in the zero-block pass (48
  // to 63).
  EXPECT_EQ(0u, platform.opens[40].access) << "the descriptor method asks without access";
  EXPECT_EQ(kShareReadWrite | FILE_SHARE_DELETE, platform.opens[60].share);
}

TEST(MachineIdDisk, FirstMethodThatAnswersWinsAndKeepsLeadingBlanks) {
  // Each later method is set up to answer too; only the first one counts.
  CFakeMachineIdPlatform platform;
  // The miniport method comes before the descriptor, so its answer means no descriptor query is
  // ever sent.
  platform.devices[Scsi(0)][kScsiMiniport] = Answer(AfterHeader(44, IdentifyBlock("  MINI  ")));
  platform.devices[Drive(0)][kStorageQueryProperty] = Answer(DescriptorReply(std::string("DESC")));
  std::string serial;
  ASSERT_TRUE(ReadDiskSerial(platform, serial));
  EXPECT_EQ("  MINI", serial);
  EXPECT_TRUE(Sent(platform, kStorageQueryProperty).empty());

  CFakeMachineIdPlatform descriptorOnly;
  descriptorOnly.devices[Drive(0)][kStorageQueryProperty] =
      Answer(DescriptorReply(std::string("  DESC  ")));
  // With drive 0's SMART version failing, the first two methods find nothing and the descriptor
  // answers. Swapping "  DESC  " pair by pair gives "  EDCS  ".
  descriptorOnly.devices[Drive(0)][kSmartGetVersion] = Fail();
  ASSERT_TRUE(ReadDiskSerial(descriptorOnly, serial));
  EXPECT_EQ("  EDCS", serial) << "swapped, then trailing blanks removed";
}

}  // namespace
