/*
 * Routes the process-wide statistics to the queued reporter and the immediate senders, logging
 * each report or event to the run log before it goes out.
 */
#include "telemetry/StatisticsService.h"

#include <string>

#include "common/RunLog.h"
#include "telemetry/ImmediateStatistics.h"
#include "telemetry/InstCompReporter.h"

namespace {

// Never destroyed: workers may report while the process ends.
CStatisticsService& Service() {
  static CStatisticsService* const service = new CStatisticsService();
  return *service;
}

}  // namespace

void CStatisticsService::Report(int status) {
  runlog::Write(L"statistics", L"report " + std::to_wstring(status));
  CInstCompReporter::Instance().Report(status);
}

void CStatisticsService::ReportWithTime(int status, uint32_t milliseconds) {
  runlog::Write(L"statistics", L"report " + std::to_wstring(status) + L" after " +
                                   std::to_wstring(milliseconds) + L" ms");
  CInstCompReporter::Instance().ReportWithTime(status, static_cast<int>(milliseconds));
}

void CStatisticsService::SendInstStat(int soft, int status) {
  runlog::Write(L"statistics",
                L"event (" + std::to_wstring(soft) + L", " + std::to_wstring(status) + L")");
  ::SendInstStat(soft, status);
}

void CStatisticsService::SendInstStatEx(int status, const std::wstring& extra) {
  runlog::Write(L"statistics",
                L"event " + std::to_wstring(status) + (extra.empty() ? L"" : L" " + extra));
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
  // Immediate reports run on threads of their own; this waits at most 3000 ms for those still
  // sending.
  WaitForImmediateReports(3000);
}
