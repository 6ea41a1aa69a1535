/*
 * Backs the machine identifier's platform seam with the real system. CPUID comes from the compiler
 * intrinsic. Devices are opened with CreateFileW and wrapped in a CRealDevice that owns the
 * handle. Card services come from enumerating the NetworkCards key, NetBIOS goes through a lazily
 * loaded netapi32.dll entry, and cache values live under one HKLM key. RealMachineIdPlatform hands
 * out one process-wide instance.
 */
#include "telemetry/MachineIdPlatform.h"

#include <cpuid.h>

#include <vector>

#include "common/Handle.h"
#include "common/Module.h"
#include "common/SystemLibrary.h"
#include "common/Registry.h"

namespace {

constexpr wchar_t kCacheKey[] = L"Software\\OrvSafe\\Liveup";
constexpr wchar_t kNetworkCardsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards";
constexpr DWORD kServiceNameBytes = 260 * sizeof(wchar_t);
// Registry key names hold at most 255 characters, so 256 leaves room for the terminator.
constexpr DWORD kSubkeyNameChars = 256;
// The loader refuses system folders this long or longer.
constexpr UINT kMaxSystemFolderChars = 247;

using NetbiosEntry = UCHAR(APIENTRY*)(PNCB);

class CRealDevice : public IMidDevice {
 public:
  explicit CRealDevice(CHandle handle) : handle_(std::move(handle)) {}

  bool Control(DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
               DWORD& returned) override {
    // Cleared first so a failed request never leaves a stale byte count; the const_cast is needed
    // because DeviceIoControl takes a non-const input pointer.
    returned = 0;
    return DeviceIoControl(handle_.Get(), code, const_cast<void*>(input), inputSize, output,
                           outputSize, &returned, nullptr) != FALSE;
  }

 private:
  CHandle handle_;
};

// netapi32.dll of the system folder, loaded once and kept for the process.
class CNetbiosLibrary {
 public:
  CNetbiosLibrary() {
    const std::wstring folder = SystemFolder();
    // An empty or overlong system folder skips loading; the entry stays null and Netbios answers
    // false.
    if (folder.empty() || folder.size() >= kMaxSystemFolderChars) return;
    module_.Reset(LoadSystemLibrary(L"netapi32.dll"));
    if (!module_.Get()) return;
    entry_ = reinterpret_cast<NetbiosEntry>(
        reinterpret_cast<void*>(GetProcAddress(module_.Get(), "Netbios")));
  }

  NetbiosEntry Entry() const { return entry_; }

 private:
  CModule module_;
  NetbiosEntry entry_ = nullptr;
};

std::vector<std::wstring> SubkeyNames(HKEY key) {
  std::vector<std::wstring> names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[kSubkeyNameChars] = {};
    // Reset each round because RegEnumKeyExW overwrites it with the name's length.
    DWORD length = kSubkeyNameChars;
    const LONG status =
        RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // Other failures, such as a name too long for the buffer, skip that index and the loop goes
    // on.
    if (status == ERROR_SUCCESS) names.emplace_back(name, length);
  }
  return names;
}

class CRealMachineIdPlatform : public IMachineIdPlatform {
 public:
  bool Cpuid(uint32_t leaf, CpuidRegisters& registers) override {
    // Zero when the processor cannot toggle the EFLAGS ID bit, that is,
    // has no CPUID instruction.
    if (__get_cpuid_max(0, nullptr) == 0) return false;
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(leaf, eax, ebx, ecx, edx);
    registers = {eax, ebx, ecx, edx};
    return true;
  }

  std::unique_ptr<IMidDevice> OpenDevice(const std::wstring& path, DWORD access,
                                         DWORD share) override {
    CHandle handle(
        CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
    // A handle that is not valid gives null, which the disk scans take as a device that does not
    // open.
    if (!handle.Valid()) return nullptr;
    return std::make_unique<CRealDevice>(std::move(handle));
  }

  std::vector<std::wstring> NetworkCardServices() override {
    CRegKey cards;
    if (!cards.Open(HKEY_LOCAL_MACHINE, kNetworkCardsKey, KEY_READ)) return {};
    std::vector<std::wstring> services;
    for (const std::wstring& card : SubkeyNames(cards.Get())) {
      std::wstring service;
      if (ReadRegText(HKEY_LOCAL_MACHINE, std::wstring(kNetworkCardsKey) + L"\\" + card,
                      L"ServiceName", kServiceNameBytes, &service)) {
        services.push_back(service);
      }
    }
    return services;
  }

  bool Netbios(NCB& ncb, UCHAR& result) override {
    // Built on the first call and kept for the process; a load that failed is not tried again.
    static const CNetbiosLibrary library;
    if (!library.Entry()) return false;
    result = library.Entry()(&ncb);
    return true;
  }

  bool ReadCacheValue(const char* name, DWORD maxBytes, std::string& text) override {
    CRegKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, kCacheKey, KEY_QUERY_VALUE)) return false;
    // One spare zeroed byte keeps strnlen inside the buffer; with size capped at maxBytes, a
    // longer value fails the query.
    std::vector<char> data(maxBytes + 1, 0);
    DWORD size = maxBytes;
    if (RegQueryValueExA(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
      return false;
    }
    // Cutting at the first zero also drops the terminator a REG_SZ value usually carries.
    text.assign(data.data(), strnlen(data.data(), size));
    return true;
  }

  bool WriteCacheValue(const char* name, const std::string& text) override {
    CRegKey key;
    if (!key.Create(HKEY_LOCAL_MACHINE, kCacheKey, KEY_SET_VALUE)) return false;
    return RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size())) == ERROR_SUCCESS;
  }
};

}  // namespace

IMachineIdPlatform& RealMachineIdPlatform() {
  static CRealMachineIdPlatform platform;
  return platform;
}
