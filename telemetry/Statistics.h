#pragma once

#include <cstdint>
#include <string>

#include "resources/Codes.h"

// The installer's statistics as the rest of the code sends them: queued
// reports (report N), immediate reports (event N, event (S, N)) and the
// channel tag. Nothing is ever shown or retried; a failed send is lost.
class IInstallStatistics {
 public:
  virtual ~IInstallStatistics() = default;
  // Report N: queued, sent by the reporter's worker.
  virtual void Report(int status) = 0;
  // Report N with the milliseconds a stage took.
  virtual void ReportWithTime(int status, uint32_t milliseconds) = 0;
  // Event (S, N): sent at once on a thread of its own.
  virtual void SendInstStat(int soft, int status) = 0;
  void SendInstStat(InstStatCode code) { SendInstStat(code.soft, code.status); }
  // Event N with an extra text (soft 1000).
  virtual void SendInstStatEx(int status, const std::wstring& extra) = 0;
  // A channel tag from the descriptor replaces the default one.
  virtual void SetFrom(const std::wstring& from) = 0;
};

// The process-wide statistics; sends nothing until a reporter is installed.
IInstallStatistics& Statistics();
void InstallStatistics(IInstallStatistics* statistics);
