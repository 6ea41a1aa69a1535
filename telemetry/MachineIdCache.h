#pragma once

#include <string>

#include "telemetry/MachineIdPlatform.h"

// The identifier's registry cache: value "mid" holds the identifier
// followed by its MidDigest, 64 characters; "mid_old" the value it replaced.

// The cached identifier when "mid" is 64 characters whose second half is
// the digest of the first, in either letter case.
bool ReadCachedMachineId(IMachineIdPlatform& platform, std::string& mid);

// Stores |mid| with its digest, first keeping a different current value in
// "mid_old". Write failures are ignored.
void StoreMachineId(IMachineIdPlatform& platform, const std::string& mid);
