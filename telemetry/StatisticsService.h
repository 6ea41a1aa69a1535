#pragma once

#include <string>

#include "telemetry/Statistics.h"
#include "telemetry/StatisticsMachineId.h"

// The installer's statistics: the queued reporter and the immediate
// senders behind the process-wide IInstallStatistics.
class CStatisticsService : public IInstallStatistics {
 public:
  void Report(int status) override;
  void ReportWithTime(int status, uint32_t milliseconds) override;
  void SendInstStat(int soft, int status) override;
  void SendInstStatEx(int status, const std::wstring& extra) override;
  void SetFrom(const std::wstring& from) override;
};

// Starts the queued reporter and makes the service the process's statistics.
void StartStatistics();
// Stops the queued reporter (up to 5000 ms for what is still queued).
void StopStatistics();
