#pragma once

#include <string>

// Immediate statistics: each report is fetched on a short thread of its
// own through the URL cache, unless the user opted out (HKCU
// Software\OrvSafe, EnableUE = 0) or the machine has no network.
void SendInstStat(int soft, int status);
void SendInstStatEx(int status, const std::wstring& extra);

// Waits up to |limitMs| for immediate reports still being sent (the
// process ending would cut them off).
void WaitForImmediateReports(unsigned limitMs);

// False only when HKCU Software\OrvSafe holds EnableUE = 0.
bool ImmediateReportsEnabled();

// A connection or an adapter with a default gateway.
bool IsNetworkConnected();

// 1 when the consumer client is registered and its main file exists.
int ConsumerClientInstalled();
