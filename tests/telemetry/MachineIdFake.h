#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/MachineIdPlatform.h"

// A machine for the identifier: CPUID answers, devices with their answers
// per control code, the network card list, NetBIOS and the registry cache.
// Opens and requests are logged so that tests see what was asked.

// The bytes a request answers, or nothing when it fails.
using FakeReply = std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>&)>;
FakeReply Answer(std::vector<uint8_t> bytes);
FakeReply Fail();

struct FakeOpen {
  std::wstring path;
  DWORD access;
  DWORD share;
};

struct FakeRequest {
  std::wstring path;
  DWORD code;
  std::vector<uint8_t> input;
  DWORD outputSize;
};

class CFakeMachineIdPlatform : public IMachineIdPlatform {
 public:
  // CPUID: absent answers mean the processor has none.
  std::optional<CpuidRegisters> leaf0;
  std::optional<CpuidRegisters> leaf1;
  int cpuidCalls = 0;

  // Devices that open, with their replies by control code (a missing code
  // fails).
  std::map<std::wstring, std::map<DWORD, FakeReply>> devices;
  std::vector<FakeOpen> opens;
  std::vector<FakeRequest> requests;

  std::vector<std::wstring> services;

  // NetBIOS: no entry point when |netbiosLoaded| is false.
  bool netbiosLoaded = true;
  UCHAR enumResult = 0;
  std::vector<UCHAR> lanas = {3};
  UCHAR resetResult = 0;
  UCHAR statusResult = 0;
  std::vector<uint8_t> adapterAddress = {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
  std::vector<NCB> ncbs;

  // The registry cache; writes fail when |writable| is false.
  std::map<std::string, std::string> registry;
  bool writable = true;
  std::vector<std::string> writes;

  void Cpu(const char vendor[13], uint32_t flags);
  // Every path that was opened, in order.
  std::vector<std::wstring> OpenedPaths() const;

  bool Cpuid(uint32_t leaf, CpuidRegisters& registers) override;
  std::unique_ptr<IMidDevice> OpenDevice(const std::wstring& path, DWORD access,
                                         DWORD share) override;
  std::vector<std::wstring> NetworkCardServices() override;
  bool Netbios(NCB& ncb, UCHAR& result) override;
  bool ReadCacheValue(const char* name, DWORD maxBytes, std::string& text) override;
  bool WriteCacheValue(const char* name, const std::string& text) override;
};

// A 512-byte IDENTIFY block with |serial| in words 10 to 19 and |model| in
// words 27 to 46, each word high byte first, padded with blanks.
std::vector<uint8_t> IdentifyBlock(const std::string& serial, const std::string& model = "Disk");
// SMART_GET_VERSION's answer with |deviceMap|.
std::vector<uint8_t> SmartVersionReply(uint8_t deviceMap);
// |header| zero bytes followed by |block|.
std::vector<uint8_t> AfterHeader(std::size_t header, const std::vector<uint8_t>& block);
// A storage device descriptor whose serial offset points at |serial|
// (offset 0 when absent).
std::vector<uint8_t> DescriptorReply(const std::optional<std::string>& serial);
