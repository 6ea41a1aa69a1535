#pragma once

#include <windows.h>

#include <nb30.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The system calls behind the machine identifier: CPUID, device requests,
// the network card list, NetBIOS and the identifier's registry values.
// Every call answers false when its source fails; tests replace the seam.

// EAX, EBX, ECX and EDX of one CPUID leaf.
struct CpuidRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// An open device; closed when destroyed.
class IMidDevice {
 public:
  virtual ~IMidDevice() = default;
  // DeviceIoControl: |returned| is the count of bytes the driver filled.
  // |input| and |output| may be the same buffer.
  virtual bool Control(DWORD code, const void* input, DWORD inputSize, void* output,
                       DWORD outputSize, DWORD& returned) = 0;
};

class IMachineIdPlatform {
 public:
  virtual ~IMachineIdPlatform() = default;

  // CPUID of |leaf|; false when the processor has no CPUID instruction.
  virtual bool Cpuid(uint32_t leaf, CpuidRegisters& registers) = 0;

  // CreateFile of an existing device; null when it cannot be opened.
  virtual std::unique_ptr<IMidDevice> OpenDevice(const std::wstring& path, DWORD access,
                                                 DWORD share) = 0;

  // "ServiceName" of every subkey of HKLM
  // SOFTWARE\Microsoft\Windows NT\CurrentVersion\NetworkCards that has one,
  // in enumeration order.
  virtual std::vector<std::wstring> NetworkCardServices() = 0;

  // Netbios() of netapi32.dll in the system folder; false when the entry
  // point cannot be loaded, else |result| is its return code.
  virtual bool Netbios(NCB& ncb, UCHAR& result) = 0;

  // 8-bit text values of HKLM Software\OrvSafe\Liveup (32-bit view). A read
  // of a value longer than |maxBytes| fails; text is cut at its first zero.
  virtual bool ReadCacheValue(const char* name, DWORD maxBytes, std::string& text) = 0;
  // Writes REG_SZ data of exactly the text's length, without a terminator.
  virtual bool WriteCacheValue(const char* name, const std::string& text) = 0;
};

// The platform of the real system, shared by the process.
IMachineIdPlatform& RealMachineIdPlatform();
