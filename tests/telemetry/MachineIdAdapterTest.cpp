/*
 * Tests how the network adapter address is read. ReadAdapterAddress sends an NDIS query to each
 * service device the fake lists and keeps the smallest six-byte address as upper-case hex. Only
 * when no adapter answers does it fall back to NetBIOS: it enumerates lanas, resets one and asks
 * for its adapter status. CFakeMachineIdPlatform records opens, device requests and NCBs, so the
 * tests can check their fields and how far each path got.
 */
#include <gtest/gtest.h>

#include "MachineIdFake.h"
#include "telemetry/MachineIdAdapter.h"

namespace {

constexpr DWORD kNdisQueryGlobalStats = 0x170002;

// An adapter "\\.\<service>" answering |bytes| to the address query.
void Adapter(CFakeMachineIdPlatform& platform, const std::wstring& service,
             const FakeReply& reply) {
  platform.services.push_back(service);
  // The device path is the service name after "\\.\", keyed with the query code.
  platform.devices[L"\\\\.\\" + service][kNdisQueryGlobalStats] = reply;
}

TEST(MachineIdAdapter, SmallestAddressOfTheAnsweringAdapters) {
  CFakeMachineIdPlatform platform;
  Adapter(platform, L"{B}", Answer({0x00, 0x1B, 0x21, 0x0A, 0xBC, 0xDE}));
  // Seven bytes are given, and only the first six form the address. The three addresses compare as
  // 000AF7…, 001B21… and 525400…, so the smallest wins whatever the listing order.
  Adapter(platform, L"{A}", Answer({0x00, 0x0A, 0xF7, 0x01, 0x02, 0x03, 0x99}));
  Adapter(platform, L"{C}", Answer({0x52, 0x54, 0x00, 0x12, 0x34, 0x56}));
  std::string address;
  ASSERT_TRUE(ReadAdapterAddress(platform, address));
  EXPECT_EQ("000AF7010203", address);
  EXPECT_TRUE(platform.ncbs.empty()) << "NetBIOS is not asked";

  ASSERT_EQ(3u, platform.requests.size());
  for (const FakeRequest& request : platform.requests) {
    EXPECT_EQ(kNdisQueryGlobalStats, request.code);
    // Every query carries the same four 0x01 bytes as input and allows a reply of up to 260 bytes.
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x01, 0x01, 0x01}), request.input);
    EXPECT_EQ(260u, request.outputSize);
  }
  EXPECT_EQ(L"\\\\.\\{B}", platform.opens[0].path);
  EXPECT_EQ(static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE), platform.opens[0].access);
  EXPECT_EQ(static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE), platform.opens[0].share);
}

TEST(MachineIdAdapter, AdaptersThatDoNotAnswerAreSkipped) {
  CFakeMachineIdPlatform platform;
  platform.services.push_back(L"{closed}");                      // does not open
  Adapter(platform, L"{failing}", Fail());                       // request fails
  Adapter(platform, L"{short}", Answer({0x00, 0x01, 0x02}));     // no whole address
  Adapter(platform, L"{good}", Answer({0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54}));
  std::string address;
  ASSERT_TRUE(AdapterAddressByNdis(platform, address));
  EXPECT_EQ("FEDCBA987654", address) << "upper-case digits";
}

TEST(MachineIdAdapter, NetbiosWhenNoAdapterAnswers) {
  CFakeMachineIdPlatform platform;
  Adapter(platform, L"{failing}", Fail());
  std::string address;
  ASSERT_TRUE(ReadAdapterAddress(platform, address));
  EXPECT_EQ("001122AABBCC", address);
  // Enumeration comes first. Reset and status then go to the same lana, 3, and the status call
  // name is "*" padded with blanks to NCBNAMSZ.
  ASSERT_EQ(3u, platform.ncbs.size());
  EXPECT_EQ(NCBENUM, platform.ncbs[0].ncb_command);
  EXPECT_EQ(256, platform.ncbs[0].ncb_length);
  EXPECT_EQ(NCBRESET, platform.ncbs[1].ncb_command);
  EXPECT_EQ(3, platform.ncbs[1].ncb_lana_num);
  EXPECT_EQ(NCBASTAT, platform.ncbs[2].ncb_command);
  EXPECT_EQ(3, platform.ncbs[2].ncb_lana_num);
  EXPECT_EQ(600, platform.ncbs[2].ncb_length);
  EXPECT_EQ("*               ",
            std::string(reinterpret_cast<const char*>(platform.ncbs[2].ncb_callname), NCBNAMSZ));
}

TEST(MachineIdAdapter, NetbiosFailures) {
  // Each case stops NetBIOS at a different point, and ncbs is the number of NCBs sent before it
  // gave up. The 3 for a failing status shows that the reset is still sent.
  const struct {
    const char* name;
    bool loaded;
    UCHAR enumResult;
    UCHAR statusResult;
    std::size_t ncbs;
  } cases[] = {
      {"no entry point", false, 0, 0, 0},
      {"enumeration fails", true, NRC_NORES, 0, 1},
      {"status fails", true, 0, NRC_CMDTMO, 3},
  };
  for (const auto& c : cases) {
    CFakeMachineIdPlatform platform;
    platform.netbiosLoaded = c.loaded;
    platform.enumResult = c.enumResult;
    platform.statusResult = c.statusResult;
    std::string address = "kept";
    EXPECT_FALSE(ReadAdapterAddress(platform, address)) << c.name;
    // A failed read leaves the caller's string untouched.
    EXPECT_EQ("kept", address) << c.name;
    EXPECT_EQ(c.ncbs, platform.ncbs.size()) << c.name;
  }
}

TEST(MachineIdAdapter, NetbiosResetResultIsIgnored) {
  CFakeMachineIdPlatform platform;
  // A failing reset does not stop the status request, and its address is returned.
  platform.resetResult = NRC_SYSTEM;
  platform.adapterAddress = {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
  std::string address;
  ASSERT_TRUE(AdapterAddressByNetbios(platform, address));
  EXPECT_EQ("0A0B0C0D0E0F", address);
}

}  // namespace
