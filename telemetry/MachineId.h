#pragma once

#include <cstddef>
#include <string>

#include "telemetry/MachineIdCpu.h"
#include "telemetry/MachineIdPlatform.h"

// The machine identifier: 32 lowercase hexadecimal characters naming this
// computer in statistics reports. Taken from the registry cache when it
// passes its digest check; else the MidDigest of the processor text, the
// first disk serial and an adapter address (or of "Mid2Failed" when none
// can be read), stored in the cache unless it is that fallback.

// The whole procedure on |platform|, with |processor| keeping the
// processor text.
std::string ComputeMachineId(IMachineIdPlatform& platform, CProcessorTextCache& processor);

// The identifier as an 8-bit text in |buffer| of |size| bytes, terminated;
// does nothing when the buffer cannot hold the identifier and its zero.
void GetMachineIdText(char* buffer, std::size_t size);

// The identifier in |buffer| (zero-filled first), at most |count| - 1
// characters. Returns 1, or 0 for a null buffer or a zero count.
int GetMachineId(wchar_t* buffer, int count);
