/*
 * Finds a permanent network adapter address for the machine identifier. ReadAdapterAddress first
 * sends an NDIS query to the device of each listed network card service. Only when none answers
 * does it fall back to NetBIOS: it enumerates the LANAs, resets the first and reads its adapter
 * status. Both paths format six bytes as upper-case hex, and all device and NetBIOS access goes
 * through the platform interface.
 */
#include "telemetry/MachineIdAdapter.h"
#include "common/HexDigits.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kNdisQueryGlobalStats = 0x170002;
constexpr DWORD kOid8023PermanentAddress = 0x01010101;
constexpr DWORD kNdisReplySize = 260;
constexpr DWORD kAddressBytes = 6;
constexpr DWORD kAdapterStatusSize = 600;
constexpr UCHAR kNetbiosOk = 0;

// The buffers are passed by byte length, so their layouts are checked at compile time.
static_assert(sizeof(LANA_ENUM) == 256, "LANA list");
static_assert(sizeof(ADAPTER_STATUS) + 30 * sizeof(NAME_BUFFER) == kAdapterStatusSize,
              "adapter status with 30 names");

std::string AddressText(const uint8_t* bytes) {
  return HexDigits(bytes, 6, HexCase::kUpper);
}

// The permanent address of the adapter behind "\\.\<service>"; a reply
// shorter than an address does not count.
bool AskAdapter(IMachineIdPlatform& platform, const std::wstring& service, std::string& address) {
  const std::unique_ptr<IMidDevice> device =
      platform.OpenDevice(L"\\\\.\\" + service, GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!device) return false;
  const DWORD oid = kOid8023PermanentAddress;
  // The reply buffer is larger than an address. A reply counts only when at least 6 bytes came
  // back, and only those first 6 are used.
  std::vector<uint8_t> reply(kNdisReplySize, 0);
  DWORD returned = 0;
  if (!device->Control(kNdisQueryGlobalStats, &oid, sizeof(oid), reply.data(), kNdisReplySize,
                       returned) ||
      returned < kAddressBytes) {
    return false;
  }
  address = AddressText(reply.data());
  return true;
}

UCHAR SendNcb(IMachineIdPlatform& platform, NCB& ncb, bool& loaded) {
  // The result starts as NRC_SYSTEM, so a call that sets no result code reads as failure. |loaded|
  // tells whether NetBIOS could be reached at all.
  UCHAR result = NRC_SYSTEM;
  loaded = platform.Netbios(ncb, result);
  return result;
}

}  // namespace

bool AdapterAddressByNdis(IMachineIdPlatform& platform, std::string& address) {
  bool found = false;
  for (const std::wstring& service : platform.NetworkCardServices()) {
    std::string text;
    if (!AskAdapter(platform, service, text)) continue;
    // The smallest text by lstrcmpA wins, so the result does not depend on service order:
    // "00AA11223344" beats "00BB11223344".
    if (!found || lstrcmpA(text.c_str(), address.c_str()) < 0) address = text;
    found = true;
  }
  return found;
}

bool AdapterAddressByNetbios(IMachineIdPlatform& platform, std::string& address) {
  bool loaded = false;
  LANA_ENUM lanas = {};
  NCB enumerate = {};
  enumerate.ncb_command = NCBENUM;
  enumerate.ncb_buffer = reinterpret_cast<PUCHAR>(&lanas);
  enumerate.ncb_length = sizeof(lanas);
  // Both the return code and the NetBIOS call must succeed, or the address is not read.
  if (SendNcb(platform, enumerate, loaded) != kNetbiosOk || !loaded) return false;

  NCB reset = {};
  reset.ncb_command = NCBRESET;
  reset.ncb_lana_num = lanas.lana[0];
  // The reset's outcome is ignored, and only the status query below decides.
  SendNcb(platform, reset, loaded);

  std::vector<uint8_t> status(kAdapterStatusSize, 0);
  NCB query = {};
  query.ncb_command = NCBASTAT;
  query.ncb_lana_num = lanas.lana[0];
  // The name "*" padded with spaces to NCBNAMSZ asks for the local adapter's status.
  std::memcpy(query.ncb_callname, "*               ", NCBNAMSZ);
  query.ncb_buffer = status.data();
  query.ncb_length = kAdapterStatusSize;
  if (SendNcb(platform, query, loaded) != kNetbiosOk || !loaded) return false;
  // The address is the adapter_address field at the start of the status buffer.
  address = AddressText(reinterpret_cast<const ADAPTER_STATUS*>(status.data())->adapter_address);
  return true;
}

bool ReadAdapterAddress(IMachineIdPlatform& platform, std::string& address) {
  return AdapterAddressByNdis(platform, address) || AdapterAddressByNetbios(platform, address);
}
