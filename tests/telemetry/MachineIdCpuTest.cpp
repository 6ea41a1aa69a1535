/*
 * Tests the processor text: CPUID leaf 0 gives the vendor and leaf 1 the flags, written as the
 * vendor, a colon and eight lower-case hex digits. CProcessorTextCache stores only a successful
 * read.
 */
#include <gtest/gtest.h>

#include "MachineIdFake.h"
#include "telemetry/MachineIdCpu.h"

namespace {

TEST(MachineIdProcessor, VendorFromEbxEdxEcxAndLeafOneFlags) {
  const struct {
    const char* vendor;
    uint32_t flags;
    const char* text;
  } cases[] = {
      {"GenuineIntel", 0xBFEBFBFF, "GenuineIntel:bfebfbff"},
      {"AuthenticAMD", 0x178BFBFF, "AuthenticAMD:178bfbff"},
      {"GenuineIotel", 0x00000001, "GenuineIntel:00000001"},  // misspelling corrected
      {"CentaurHauls", 0, "CentaurHauls:00000000"},
  };
  // Zero flags still give eight digits, as in "00000000".
  for (const auto& c : cases) {
    CFakeMachineIdPlatform platform;
    platform.Cpu(c.vendor, c.flags);
    std::string text;
    ASSERT_TRUE(ReadProcessorText(platform, text)) << c.vendor;
    EXPECT_EQ(c.text, text);
  }
}

TEST(MachineIdProcessor, NoCpuidLeavesThePartOut) {
  CFakeMachineIdPlatform noLeaf0;
  noLeaf0.Cpu("GenuineIntel", 1);
  // Dropping either leaf makes the read fail and leaves the text as it was.
  noLeaf0.leaf0.reset();
  CFakeMachineIdPlatform noLeaf1;
  noLeaf1.Cpu("GenuineIntel", 1);
  noLeaf1.leaf1.reset();
  for (CFakeMachineIdPlatform* platform : {&noLeaf0, &noLeaf1}) {
    std::string text = "kept";
    EXPECT_FALSE(ReadProcessorText(*platform, text));
    EXPECT_EQ("kept", text);
    CProcessorTextCache cache;
    EXPECT_EQ("", cache.Get(*platform));
  }
}

TEST(MachineIdProcessor, CacheReadsOnceAndKeepsOnlySuccess) {
  CFakeMachineIdPlatform platform;
  CProcessorTextCache cache;
  // With no CPUID set up, Get returns an empty string after issuing CPUID.
  EXPECT_EQ("", cache.Get(platform));
  const int failedCalls = platform.cpuidCalls;
  EXPECT_GT(failedCalls, 0);

  platform.Cpu("GenuineIntel", 0xBFEBFBFF);
  // The retry issues CPUID again, so the earlier failure was not stored.
  EXPECT_EQ("GenuineIntel:bfebfbff", cache.Get(platform)) << "a failure is not kept";
  const int calls = platform.cpuidCalls;
  EXPECT_GT(calls, failedCalls);
  platform.Cpu("AuthenticAMD", 1);
  // Once a text is cached, Get issues no CPUID and ignores the changed processor.
  EXPECT_EQ("GenuineIntel:bfebfbff", cache.Get(platform));
  EXPECT_EQ(calls, platform.cpuidCalls);
}

}  // namespace
