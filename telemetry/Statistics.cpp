#include "telemetry/Statistics.h"

#include <atomic>

namespace {

class CNoStatistics : public IInstallStatistics {
 public:
  void Report(int) override {}
  void ReportWithTime(int, uint32_t) override {}
  void SendInstStat(int, int) override {}
  void SendInstStatEx(int, const std::wstring&) override {}
  void SetFrom(const std::wstring&) override {}
};

// Workers report until the process ends, after static destruction has
// begun: neither the statistics nor the stand-in is ever destroyed.
IInstallStatistics& NoStatistics() {
  static IInstallStatistics* const none = new CNoStatistics();
  return *none;
}

std::atomic<IInstallStatistics*> gStatistics{nullptr};

}  // namespace

IInstallStatistics& Statistics() {
  IInstallStatistics* statistics = gStatistics.load();
  return statistics ? *statistics : NoStatistics();
}

void InstallStatistics(IInstallStatistics* statistics) { gStatistics.store(statistics); }
