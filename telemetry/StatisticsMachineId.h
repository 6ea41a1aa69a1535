#pragma once

#include <string>

// The machine identifier the statistics requests carry.
std::wstring StatisticsMachineId();

// Tests replace the identifier (null: the machine's own again).
using MachineIdProvider = std::wstring (*)();
void SetMachineIdProvider(MachineIdProvider provider);
