/*
 * Builds the processor part of the identifier from CPUID leaves 0 and 1. It keeps the first
 * successful reading for the whole process. A critical section serialises Get, so callers that
 * arrive together read the processor one at a time until one reading is kept.
 */
#include "telemetry/MachineIdCpu.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxCachedChars = 127;

// Holds a critical section for a scope.
class CLockScope {
 public:
  explicit CLockScope(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
  ~CLockScope() { LeaveCriticalSection(&lock_); }
  CLockScope(const CLockScope&) = delete;
  CLockScope& operator=(const CLockScope&) = delete;

 private:
  CRITICAL_SECTION& lock_;
};

// The 12 vendor characters of leaf 0: EBX, EDX, ECX.
std::string VendorText(const CpuidRegisters& leaf0) {
  // Thirteen zeroed bytes keep the 12 register bytes terminated.
  char vendor[13] = {};
  std::memcpy(vendor, &leaf0.ebx, 4);
  std::memcpy(vendor + 4, &leaf0.edx, 4);
  std::memcpy(vendor + 8, &leaf0.ecx, 4);
  const std::string text(vendor);
  // Some early processors report this misspelling.
  return text == "GenuineIotel" ? "GenuineIntel" : text;
}

}  // namespace

bool ReadProcessorText(IMachineIdPlatform& platform, std::string& text) {
  CpuidRegisters leaf0;
  CpuidRegisters leaf1;
  if (!platform.Cpuid(0, leaf0) || !platform.Cpuid(1, leaf1)) return false;
  char flags[9] = {};
  // The EDX feature flags become exactly eight lowercase hex digits, zero-padded, so 0x1 gives
  // "00000001".
  std::snprintf(flags, sizeof(flags), "%08x", static_cast<unsigned>(leaf1.edx));
  text = VendorText(leaf0) + ":" + flags;
  return true;
}

std::string CProcessorTextCache::Get(IMachineIdPlatform& platform) {
  CLockScope scope(lock_);
  // A failed reading is not kept, so the next call tries again.
  if (!text_.empty()) return text_;
  std::string text;
  if (!ReadProcessorText(platform, text)) return std::string();
  // The kept text is cut to 127 characters.
  text_ = text.substr(0, kMaxCachedChars);
  return text_;
}

CProcessorTextCache& ProcessProcessorTextCache() {
  // A function-local static is created on first use, and C++ makes that initialisation
  // thread-safe.
  static CProcessorTextCache cache;
  return cache;
}
