#include <gtest/gtest.h>

#include <cstring>

#include "common/Registry.h"
#include "telemetry/MachineId.h"
#include "telemetry/MachineIdAdapter.h"
#include "telemetry/MachineIdCpu.h"
#include "telemetry/MachineIdDigest.h"
#include "telemetry/MachineIdDisk.h"

// The real CPUID, device requests, NetBIOS and registry cache, run under
// Wine: where the system has no answer they must fail cleanly, and the
// identifier must come out whole.
namespace {

constexpr wchar_t kCacheKey[] = L"Software\\OrvSafe\\Liveup";

bool IsMid(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool IsPrintable(const std::string& text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The raw bytes of a cache value, as another reader would see them.
bool RawCacheValue(const char* name, std::string& data) {
  CRegKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kCacheKey, KEY_QUERY_VALUE)) return false;
  char buffer[1024] = {};
  DWORD size = sizeof(buffer);
  DWORD type = 0;
  if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  data.assign(buffer, size);
  return true;
}

// The stored text: the bytes written, with at most the terminating zero
// the system adds when the byte after the written length is zero.
bool StoredText(const char* name, std::string& text) {
  std::string data;
  if (!RawCacheValue(name, data)) return false;
  if (!data.empty() && data.back() == '\0') data.pop_back();
  text = data;
  return data.find('\0') == std::string::npos;
}

// Removes the cache values for a test and puts back what was there.
class RealMachineIdCache : public testing::Test {
 protected:
  void SetUp() override {
    saved_[0].present = RawCacheValue("mid", saved_[0].data);
    saved_[1].present = RawCacheValue("mid_old", saved_[1].data);
    Delete("mid");
    Delete("mid_old");
  }
  void TearDown() override {
    Delete("mid");
    Delete("mid_old");
    const char* names[] = {"mid", "mid_old"};
    for (int i = 0; i < 2; ++i) {
      if (saved_[i].present) RealMachineIdPlatform().WriteCacheValue(names[i], saved_[i].data);
    }
  }
  static void Delete(const char* name) {
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kCacheKey, KEY_SET_VALUE)) RegDeleteValueA(key.Get(), name);
  }
  static std::string WideMid() {
    wchar_t buffer[64] = {};
    EXPECT_EQ(1, GetMachineId(buffer, 64));
    std::string text;
    for (const wchar_t* c = buffer; *c; ++c) text.push_back(static_cast<char>(*c));
    return text;
  }

 private:
  struct Saved {
    bool present = false;
    std::string data;
  } saved_[2];
};

TEST_F(RealMachineIdCache, IdentifierIsComputedStoredWithItsDigestAndReused) {
  const std::string mid = WideMid();
  ASSERT_TRUE(IsMid(mid)) << mid;
  std::string stored;
  ASSERT_TRUE(StoredText("mid", stored));
  EXPECT_EQ(mid + MidDigest(mid), stored);
  EXPECT_FALSE(RawCacheValue("mid_old", stored));
  EXPECT_EQ(mid, WideMid());

  // A cut value is replaced by the same identifier and kept as the old one.
  const std::string cut = (mid + MidDigest(mid)).substr(0, 63);
  ASSERT_TRUE(RealMachineIdPlatform().WriteCacheValue("mid", cut));
  EXPECT_EQ(mid, WideMid());
  ASSERT_TRUE(StoredText("mid_old", stored));
  EXPECT_EQ(cut, stored);
  ASSERT_TRUE(StoredText("mid", stored));
  EXPECT_EQ(mid + MidDigest(mid), stored);
}

TEST_F(RealMachineIdCache, BuffersAreFilledWithinTheirSize) {
  const std::string mid = WideMid();
  wchar_t small[6];
  std::fill(std::begin(small), std::end(small), L'#');
  EXPECT_EQ(1, GetMachineId(small, 5));
  EXPECT_EQ(std::wstring(mid.begin(), mid.begin() + 4), std::wstring(small));
  EXPECT_EQ(L'#', small[5]);
  EXPECT_EQ(0, GetMachineId(nullptr, 5));
  EXPECT_EQ(0, GetMachineId(small, 0));

  char text[40];
  std::memset(text, '#', sizeof(text));
  GetMachineIdText(text, 32);
  EXPECT_EQ('#', text[0]) << "too small for the identifier and its zero";
  GetMachineIdText(text, 33);
  EXPECT_EQ(mid, std::string(text));
  EXPECT_EQ('#', text[33]);
}

TEST(RealMachineId, ProcessorTextOfTheHost) {
  std::string text;
  ASSERT_TRUE(ReadProcessorText(RealMachineIdPlatform(), text));
  ASSERT_EQ(21u, text.size()) << text;
  EXPECT_EQ(':', text[12]);
  EXPECT_TRUE(IsPrintable(text.substr(0, 12))) << text;
  EXPECT_EQ(std::string::npos, text.substr(13).find_first_not_of("0123456789abcdef"));
}

TEST(RealMachineId, DiskRequestsFailExceptTheEmptyDescriptor) {
  IMachineIdPlatform& platform = RealMachineIdPlatform();
  // Wine answers no SMART or miniport request; its disk descriptor has no
  // serial, which still counts as an answer.
  std::string serial = "kept";
  EXPECT_FALSE(SerialBySmartIdentify(platform, serial));
  EXPECT_FALSE(SerialByMiniportIdentify(platform, serial));
  EXPECT_FALSE(SerialBySmartZeroBlock(platform, serial));
  EXPECT_EQ("kept", serial);
  EXPECT_TRUE(SerialByStorageDescriptor(platform, serial));
  EXPECT_EQ("", serial);
  EXPECT_TRUE(ReadDiskSerial(platform, serial));
  EXPECT_EQ("", serial);
}

TEST_F(RealMachineIdCache, AdapterAnswersAreWholeAddressesAndMakeTheIdentifier) {
  IMachineIdPlatform& platform = RealMachineIdPlatform();
  // What Wine reports depends on the host's interfaces: only the form is
  // fixed.
  std::string ndis;
  std::string netbios;
  const bool byNdis = AdapterAddressByNdis(platform, ndis);
  const bool byNetbios = AdapterAddressByNetbios(platform, netbios);
  std::printf("adapters: %s \"%s\"; netbios: %s \"%s\"\n", byNdis ? "answered" : "failed",
              ndis.c_str(), byNetbios ? "answered" : "failed", netbios.c_str());
  for (const std::string* address : {&ndis, &netbios}) {
    if (address->empty()) continue;
    EXPECT_EQ(12u, address->size()) << *address;
    EXPECT_EQ(std::string::npos, address->find_first_not_of("0123456789ABCDEF")) << *address;
  }

  std::string processor;
  ASSERT_TRUE(ReadProcessorText(platform, processor));
  const std::string address = byNdis ? ndis : netbios;
  EXPECT_EQ(MidDigest(processor + address), WideMid()) << "processor, empty serial, adapter";
}

}  // namespace
