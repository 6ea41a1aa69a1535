#include "telemetry/StatisticsService.h"

#include <atomic>

#include "telemetry/ImmediateStatistics.h"
#include "telemetry/InstCompReporter.h"
#include "telemetry/MachineId.h"

namespace {

std::atomic<MachineIdProvider> gMachineId{nullptr};

// Never destroyed: workers may report while the process ends.
CStatisticsService& Service() {
  static CStatisticsService* const service = new CStatisticsService();
  return *service;
}

}  // namespace

void CStatisticsService::Report(int status) { CInstCompReporter::Instance().Report(status); }

void CStatisticsService::ReportWithTime(int status, uint32_t milliseconds) {
  CInstCompReporter::Instance().ReportWithTime(status, static_cast<int>(milliseconds));
}

void CStatisticsService::SendInstStat(int soft, int status) { ::SendInstStat(soft, status); }

void CStatisticsService::SendInstStatEx(int status, const std::wstring& extra) {
  ::SendInstStatEx(status, extra);
}

void CStatisticsService::SetFrom(const std::wstring& from) {
  CInstCompReporter::Instance().SetFrom(from);
}

void StartStatistics() {
  CInstCompReporter::Instance().Start();
  InstallStatistics(&Service());
}

void StopStatistics() {
  CInstCompReporter::Instance().Stop();
  WaitForImmediateReports(3000);
}

std::wstring StatisticsMachineId() {
  if (const MachineIdProvider provider = gMachineId.load()) return provider();
  wchar_t id[520];
  GetMachineId(id, 520);
  return id;
}

void SetMachineIdProvider(MachineIdProvider provider) { gMachineId.store(provider); }
