/*
 * Tests ComputeMachineId against the fake platform. Build gives a machine some mix of processor,
 * disk, adapter and NetBIOS. Each test checks that the identifier is MidDigest of the joined part
 * texts, and checks what is left in the "mid" and "mid_old" cache values. The cache tests cover
 * reuse of a valid stored value, recomputation of values that fail the check, keeping the replaced
 * value as mid_old, and refused writes. Every case builds a fresh platform, so its logs and
 * registry start empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "MachineIdFake.h"
#include "telemetry/MachineId.h"
#include "telemetry/MachineIdDigest.h"

namespace {

// The control codes the fake devices are keyed by; they must match the codes the disk and adapter
// readers send.
constexpr DWORD kSmartGetVersion = 0x74080;
constexpr DWORD kSmartRcvDriveData = 0x7C088;
constexpr DWORD kNdisQueryGlobalStats = 0x170002;
// The processor text expected from Cpu("GenuineIntel", 0xBFEBFBFF): the vendor, a colon, then the
// flags in lowercase hex.
constexpr char kProcessor[] = "GenuineIntel:bfebfbff";
// Equal to MidDigest("Mid2Failed"), as the fallback test asserts.
constexpr char kFallbackMid[] = "30908dae359c9665d70190674e7dc5a0";

struct Parts {
  bool processor;
  bool disk;
  bool adapter;
  bool netbios;
};

// A machine with the parts asked for: the processor text kProcessor, disk 1
// with serial "  WD-1234  " and adapter 001B21ABCDEF (by the card list) or
// 001122AABBCC (by NetBIOS).
void Build(CFakeMachineIdPlatform& platform, const Parts& parts) {
  if (parts.processor) platform.Cpu("GenuineIntel", 0xBFEBFBFF);
  if (parts.disk) {
    platform.devices[L"\\\\.\\PhysicalDrive1"][kSmartGetVersion] = Answer(SmartVersionReply(0x02));
    // The serial is padded to 20 characters; the expected "  WD-1234" shows that leading blanks
    // are kept and trailing ones dropped.
    platform.devices[L"\\\\.\\PhysicalDrive1"][kSmartRcvDriveData] =
        Answer(AfterHeader(16, IdentifyBlock("  WD-1234  ")));
  }
  if (parts.adapter) {
    platform.services.push_back(L"{NIC}");
    platform.devices[L"\\\\.\\{NIC}"][kNdisQueryGlobalStats] =
        Answer({0x00, 0x1B, 0x21, 0xAB, 0xCD, 0xEF});
  }
  // With NetBIOS loaded, the fake's default adapterAddress gives "001122AABBCC".
  platform.netbiosLoaded = parts.netbios;
}

std::string Upper(std::string text) {
  // The cast to unsigned char keeps toupper defined for characters above 0x7F.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

std::string Compute(CFakeMachineIdPlatform& platform) {
  CProcessorTextCache processor;
  return ComputeMachineId(platform, processor);
}

TEST(MachineId, SourceTextJoinsTheParts) {
  const struct {
    Parts parts;
    std::string source;
  } cases[] = {
      {{true, true, true, true}, std::string(kProcessor) + "  WD-1234" + "001B21ABCDEF"},
      {{true, true, false, true}, std::string(kProcessor) + "  WD-1234" + "001122AABBCC"},
      {{true, false, false, false}, kProcessor},
      {{false, true, false, false}, "  WD-1234"},
      {{false, false, true, false}, "001B21ABCDEF"},
      {{false, false, false, true}, "001122AABBCC"},
  };
  for (const auto& c : cases) {
    CFakeMachineIdPlatform platform;
    Build(platform, c.parts);
    const std::string mid = Compute(platform);
    EXPECT_EQ(MidDigest(c.source), mid) << c.source;
    // The cache holds 64 characters: the identifier followed by its own digest.
    EXPECT_EQ(mid + MidDigest(mid), platform.registry["mid"]) << c.source;
  }
}

TEST(MachineId, NothingReadableGivesTheFallbackAndStoresNothing) {
  CFakeMachineIdPlatform nothing;
  Build(nothing, {false, false, false, false});
  // An existing value is left alone when nothing is readable: the fallback is neither stored nor
  // moved to mid_old.
  nothing.registry["mid"] = "short";
  EXPECT_EQ(kFallbackMid, Compute(nothing));
  EXPECT_EQ(MidDigest("Mid2Failed"), kFallbackMid);
  EXPECT_TRUE(nothing.writes.empty());
  EXPECT_EQ("short", nothing.registry["mid"]);

  // A descriptor with no serial answers, but adds nothing to the text.
  CFakeMachineIdPlatform emptySerial;
  Build(emptySerial, {false, false, false, false});
  // Drive 0 answers its descriptor request with offset 0, so the disk adds no text and the result
  // is still the fallback.
  emptySerial.devices[L"\\\\.\\PhysicalDrive0"][0x2D1400] = Answer(DescriptorReply(std::nullopt));
  EXPECT_EQ(kFallbackMid, Compute(emptySerial));
  EXPECT_TRUE(emptySerial.writes.empty());
}

TEST(MachineIdCache, ComputedIdIsStoredWithItsDigestAndReused) {
  CFakeMachineIdPlatform platform;
  Build(platform, {true, true, true, false});
  const std::string mid = Compute(platform);
  ASSERT_EQ(32u, mid.size());
  // A single write: with no earlier value there is nothing to keep as mid_old.
  EXPECT_EQ((std::vector<std::string>{"mid=" + mid + MidDigest(mid)}), platform.writes)
      << "no mid_old without a previous value";

  // The logs are cleared so the second call can show that the cache answered: no opens, no CPUID
  // and no writes.
  platform.opens.clear();
  platform.writes.clear();
  platform.cpuidCalls = 0;
  EXPECT_EQ(mid, Compute(platform));
  EXPECT_TRUE(platform.opens.empty()) << "the cache answers without probing";
  EXPECT_EQ(0, platform.cpuidCalls);
  EXPECT_TRUE(platform.writes.empty());
}

TEST(MachineIdCache, ValidStoredValuesAreTakenAsStored) {
  // A stored value passes when its first 32 characters are followed by their digest in either
  // case, even if those 32 are not hexadecimal.
  const std::string candidates[] = {"0123456789abcdef0123456789abcdef",
                                    "0123456789ABCDEF0123456789ABCDEF",
                                    "not hexadecimal but 32 charact.."};
  for (const std::string& candidate : candidates) {
    for (const std::string& digest : {MidDigest(candidate), Upper(MidDigest(candidate))}) {
      CFakeMachineIdPlatform platform;
      Build(platform, {true, true, true, true});
      platform.registry["mid"] = candidate + digest;
      EXPECT_EQ(candidate, Compute(platform)) << candidate << digest;
      EXPECT_TRUE(platform.writes.empty());
      EXPECT_TRUE(platform.opens.empty());
    }
  }
}

TEST(MachineIdCache, InvalidStoredValuesAreRecomputedAndKeptAsOld) {
  CFakeMachineIdPlatform reference;
  Build(reference, {true, true, true, false});
  const std::string mid = Compute(reference);
  const std::string other = "0123456789abcdef0123456789abcdef";
  const std::string valid = other + MidDigest(other);
  // Each value fails the check: the wrong length, a digest that does not match, no digest, or the
  // bare identifier. Recomputing writes mid_old first and then mid, so there are two writes.
  const std::string cases[] = {
      valid.substr(0, 63),                 // 63 characters
      valid + "0",                         // 65 characters
      other + MidDigest(mid),              // digest of another identifier
      other + std::string(32, '0'),        // no digest at all
      Upper(mid),                          // the bare identifier, other case
  };
  for (const std::string& stored : cases) {
    CFakeMachineIdPlatform platform;
    Build(platform, {true, true, true, false});
    platform.registry["mid"] = stored;
    EXPECT_EQ(mid, Compute(platform)) << stored;
    EXPECT_EQ(stored, platform.registry["mid_old"]) << stored;
    EXPECT_EQ(mid + MidDigest(mid), platform.registry["mid"]);
    ASSERT_EQ(2u, platform.writes.size());
    EXPECT_EQ("mid_old=" + stored, platform.writes[0]) << "the old value is kept first";
  }
}

TEST(MachineIdCache, OldValueIsKeptOnlyWhenReadableAndDifferent) {
  CFakeMachineIdPlatform reference;
  Build(reference, {true, false, false, false});
  const std::string mid = Compute(reference);

  // mid_old is written only when the old value reads back within 256 bytes and differs from the
  // new text. The bare identifier is invalid but identical, so it is not kept.
  const struct {
    std::string stored;
    bool keptAsOld;
  } cases[] = {
      {mid, false},                   // the same text, exactly
      {std::string(256, 'a'), true},  // fits the 256-byte read
      {std::string(300, 'a'), false}, // too long to read back
  };
  for (const auto& c : cases) {
    CFakeMachineIdPlatform platform;
    Build(platform, {true, false, false, false});
    platform.registry["mid"] = c.stored;
    EXPECT_EQ(mid, Compute(platform));
    EXPECT_EQ(c.keptAsOld, platform.registry.count("mid_old") == 1) << c.stored.size();
    EXPECT_EQ(mid + MidDigest(mid), platform.registry["mid"]);
  }
}

TEST(MachineIdCache, WriteFailuresAreIgnoredAndTheIdIsRecomputedNextTime) {
  CFakeMachineIdPlatform platform;
  Build(platform, {true, true, false, false});
  // Both writes (mid_old, then mid) are tried and refused, and the registry keeps "stale". Because
  // that stays invalid, the next call probes the devices again.
  platform.writable = false;
  platform.registry["mid"] = "stale";
  const std::string mid = Compute(platform);
  // With no adapter and no NetBIOS, the text is the processor text followed by the serial.
  EXPECT_EQ(MidDigest(std::string(kProcessor) + "  WD-1234"), mid);
  EXPECT_EQ(2u, platform.writes.size());
  EXPECT_EQ("stale", platform.registry["mid"]);

  platform.opens.clear();
  EXPECT_EQ(mid, Compute(platform));
  EXPECT_FALSE(platform.opens.empty()) << "probed again";
}

}  // namespace
