/*
 * A scripted platform for the machine identifier: each platform call answers from public fields
 * the test fills in beforehand and logs what was asked. A device opens only for a path listed in
 * devices; the returned CFakeDevice keeps a reference to the platform and, on each Control call,
 * logs the request and then runs the reply stored for its path and control code. A device must
 * therefore not outlive its platform. CPUID, NetBIOS and the registry cache answer straight from
 * their fields. The free helpers at the end build the byte layouts tests hand to Answer.
 */
#include "MachineIdFake.h"

#include <winioctl.h>

#include <algorithm>
#include <cstring>

// The bytes are captured by value, so the reply is the same whatever request arrives. Fail's empty
// optional makes Control report failure.
FakeReply Answer(std::vector<uint8_t> bytes) {
  return [bytes](const std::vector<uint8_t>&) { return std::optional<std::vector<uint8_t>>(bytes); };
}

FakeReply Fail() {
  return [](const std::vector<uint8_t>&) { return std::optional<std::vector<uint8_t>>(); };
}

namespace {

class CFakeDevice : public IMidDevice {
 public:
  CFakeDevice(CFakeMachineIdPlatform& platform, std::wstring path)
      : platform_(platform), path_(std::move(path)) {}

  bool Control(DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
               DWORD& returned) override {
    // Zeroed first so every failed call reports no bytes. The request is logged before the reply
    // lookup, so requests also lists control codes that have no reply.
    returned = 0;
    const auto* in = static_cast<const uint8_t*>(input);
    // A null input logs an empty request even when inputSize is nonzero.
    std::vector<uint8_t> request(in, in + (input ? inputSize : 0));
    platform_.requests.push_back({path_, code, request, outputSize});
    const auto& replies = platform_.devices[path_];
    const auto reply = replies.find(code);
    if (reply == replies.end()) return false;
    const std::optional<std::vector<uint8_t>> bytes = reply->second(request);
    if (!bytes) return false;
    // Replies are cut to the caller's buffer: a 528-byte reply (a 16-byte header plus a 512-byte
    // block) into a 512-byte buffer returns 512.
    returned = static_cast<DWORD>(std::min<std::size_t>(bytes->size(), outputSize));
    std::memcpy(output, bytes->data(), returned);
    return true;
  }

 private:
  CFakeMachineIdPlatform& platform_;
  std::wstring path_;
};

}  // namespace

// The vendor text is split over ebx, edx and ecx in that order, four characters each; its
// terminating zero is not copied. Leaf 1 carries flags in edx.
void CFakeMachineIdPlatform::Cpu(const char vendor[13], uint32_t flags) {
  CpuidRegisters zero;
  std::memcpy(&zero.ebx, vendor, 4);
  std::memcpy(&zero.edx, vendor + 4, 4);
  std::memcpy(&zero.ecx, vendor + 8, 4);
  leaf0 = zero;
  CpuidRegisters one;
  one.edx = flags;
  one.eax = 0x306A9;
  leaf1 = one;
}

std::vector<std::wstring> CFakeMachineIdPlatform::OpenedPaths() const {
  std::vector<std::wstring> paths;
  for (const FakeOpen& open : opens) paths.push_back(open.path);
  return paths;
}

bool CFakeMachineIdPlatform::Cpuid(uint32_t leaf, CpuidRegisters& registers) {
  ++cpuidCalls;
  // Any leaf other than 0 gets leaf1's answer. Calls are counted even when there is no answer.
  const std::optional<CpuidRegisters>& answer = leaf == 0 ? leaf0 : leaf1;
  if (!answer) return false;
  registers = *answer;
  return true;
}

std::unique_ptr<IMidDevice> CFakeMachineIdPlatform::OpenDevice(const std::wstring& path,
                                                               DWORD access, DWORD share) {
  // Logged before the check, so OpenedPaths also lists paths that failed to open.
  opens.push_back({path, access, share});
  if (devices.count(path) == 0) return nullptr;
  return std::make_unique<CFakeDevice>(*this, path);
}

std::vector<std::wstring> CFakeMachineIdPlatform::NetworkCardServices() { return services; }

bool CFakeMachineIdPlatform::Netbios(NCB& ncb, UCHAR& result) {
  // Without NetBIOS nothing is logged. A command other than the three below succeeds with result
  // 0.
  if (!netbiosLoaded) return false;
  ncbs.push_back(ncb);
  result = 0;
  if (ncb.ncb_command == NCBENUM) {
    // The caller's buffer must have room for every entry in lanas.
    auto* list = reinterpret_cast<LANA_ENUM*>(ncb.ncb_buffer);
    list->length = static_cast<UCHAR>(lanas.size());
    std::copy(lanas.begin(), lanas.end(), list->lana);
    result = enumResult;
  } else if (ncb.ncb_command == NCBRESET) {
    result = resetResult;
  } else if (ncb.ncb_command == NCBASTAT) {
    auto* status = reinterpret_cast<ADAPTER_STATUS*>(ncb.ncb_buffer);
    std::copy(adapterAddress.begin(), adapterAddress.end(), status->adapter_address);
    result = statusResult;
  }
  return true;
}

bool CFakeMachineIdPlatform::ReadCacheValue(const char* name, DWORD maxBytes, std::string& text) {
  const auto value = registry.find(name);
  // A value longer than maxBytes reads as absent: a 300-character value fails a 256-byte read.
  if (value == registry.end() || value->second.size() > maxBytes) return false;
  text = value->second;
  return true;
}

bool CFakeMachineIdPlatform::WriteCacheValue(const char* name, const std::string& text) {
  // Logged as "name=text" before the writable check, so refused writes still show up.
  writes.push_back(std::string(name) + "=" + text);
  if (!writable) return false;
  registry[name] = text;
  return true;
}

namespace {

// Packs text two characters per 16-bit word with the first character in the odd (high) byte.
// Example: "WD" at word 10 puts 'W' at block[21] and 'D' at block[20]. Text is padded with blanks
// or cut to 2*words characters.
void PutAtaText(std::vector<uint8_t>& block, std::size_t firstWord, std::size_t words,
                const std::string& text) {
  std::string padded = text;
  padded.resize(2 * words, ' ');
  for (std::size_t i = 0; i < words; ++i) {
    block[2 * (firstWord + i) + 1] = static_cast<uint8_t>(padded[2 * i]);
    block[2 * (firstWord + i)] = static_cast<uint8_t>(padded[2 * i + 1]);
  }
}

}  // namespace

std::vector<uint8_t> IdentifyBlock(const std::string& serial, const std::string& model) {
  std::vector<uint8_t> block(512, 0);
  PutAtaText(block, 10, 10, serial);
  // An empty model leaves words 27 to 46 zero.
  if (!model.empty()) PutAtaText(block, 27, 20, model);
  return block;
}

std::vector<uint8_t> SmartVersionReply(uint8_t deviceMap) {
  GETVERSIONINPARAMS version = {};
  version.bVersion = 1;
  version.bIDEDeviceMap = deviceMap;
  version.fCapabilities = CAP_ATA_ID_CMD | CAP_ATAPI_ID_CMD | CAP_SMART_CMD;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&version);
  return std::vector<uint8_t>(bytes, bytes + sizeof(version));
}

std::vector<uint8_t> AfterHeader(std::size_t header, const std::vector<uint8_t>& block) {
  std::vector<uint8_t> reply(header, 0);
  reply.insert(reply.end(), block.begin(), block.end());
  return reply;
}

std::vector<uint8_t> DescriptorReply(const std::optional<std::string>& serial) {
  STORAGE_DEVICE_DESCRIPTOR descriptor = {};
  descriptor.Version = sizeof(descriptor);
  descriptor.BusType = BusTypeAta;
  // The descriptor is copied in last so that Size counts the serial and its zero. Serial "AB"
  // gives a size of sizeof(descriptor) + 3 and an offset of sizeof(descriptor); with no serial,
  // the offset stays 0.
  std::vector<uint8_t> reply(sizeof(descriptor), 0);
  if (serial) {
    descriptor.SerialNumberOffset = static_cast<DWORD>(reply.size());
    reply.insert(reply.end(), serial->begin(), serial->end());
    reply.push_back(0);
  }
  descriptor.Size = static_cast<DWORD>(reply.size());
  std::memcpy(reply.data(), &descriptor, sizeof(descriptor));
  return reply;
}
