#pragma once

#include <windows.h>

#include <string>

#include "telemetry/MachineIdPlatform.h"

// The processor part of the identifier's source text: the CPUID vendor
// text and the feature flags of leaf 1, as "GenuineIntel:bfebfbff".
// False when the processor has no CPUID.
bool ReadProcessorText(IMachineIdPlatform& platform, std::string& text);

// The processor text, read once and kept (at most 127 characters) behind a
// critical section.
class CProcessorTextCache {
 public:
  CProcessorTextCache() { InitializeCriticalSection(&lock_); }
  ~CProcessorTextCache() { DeleteCriticalSection(&lock_); }
  CProcessorTextCache(const CProcessorTextCache&) = delete;
  CProcessorTextCache& operator=(const CProcessorTextCache&) = delete;

  // The kept text, or a fresh reading that is kept on success; empty when
  // the processor cannot be read.
  std::string Get(IMachineIdPlatform& platform);

 private:
  CRITICAL_SECTION lock_;
  std::string text_;
};

// The cache of the process.
CProcessorTextCache& ProcessProcessorTextCache();
