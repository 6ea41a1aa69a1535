/*
 * Gives the statistics machine identifier: a test provider's text when one is set, else the
 * machine's own from GetMachineId.
 */
#include "telemetry/StatisticsMachineId.h"

#include <atomic>

#include "telemetry/MachineId.h"

namespace {

std::atomic<MachineIdProvider> gMachineId{nullptr};

}  // namespace

std::wstring StatisticsMachineId() {
  if (const MachineIdProvider provider = gMachineId.load()) return provider();
  wchar_t id[520];
  GetMachineId(id, 520);
  return id;
}

void SetMachineIdProvider(MachineIdProvider provider) { gMachineId.store(provider); }
