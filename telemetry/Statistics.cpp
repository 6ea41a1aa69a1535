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

CNoStatistics gNone;
std::atomic<IInstallStatistics*> gStatistics{&gNone};

}  // namespace

IInstallStatistics& Statistics() { return *gStatistics.load(); }

void InstallStatistics(IInstallStatistics* statistics) {
  gStatistics.store(statistics ? statistics : &gNone);
}
