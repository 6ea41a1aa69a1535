// Statistics requests as the simulator's statistics endpoint receives them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/Handle.h"
#include "common/Registry.h"
#include "Endpoints.h"
#include "config/Product.h"
#include "net/DirectConnection.h"
#include "net/ReachabilityProbe.h"
#include "telemetry/ImmediateStatistics.h"
#include "telemetry/InstCompReporter.h"
#include "telemetry/OwnVersion.h"
#include "telemetry/StatisticsRequests.h"
#include "telemetry/StatisticsService.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestWait.h"

namespace {

constexpr char kMid[] = "0123456789abcdef0123456789abcdef";

std::wstring TestMachineId() { return L"0123456789abcdef0123456789abcdef"; }

using simulator::StatTargets;

// The statistics requests recorded so far, once there are |count| of them
// (or after ten seconds).
std::vector<std::string> WaitForTargets(size_t count) {
  std::vector<std::string> targets;
  testwait::Until([&] { return (targets = StatTargets()).size() >= count; }, 10000);
  return targets;
}

void SetEnableUE(const DWORD* value) {
  CRegKey key;
  ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, L"Software\\OrvSafe"));
  if (value) {
    RegSetValueExW(key.Get(), L"EnableUE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(value),
                   sizeof(*value));
  } else {
    RegDeleteValueW(key.Get(), L"EnableUE");
  }
}

std::string Queued(int status, int usetime, const char* from) {
  const std::wstring version = GetOwnFileVersion();
  return "/safe/instcomp.htm?soft=20220925&status=" + std::to_string(status) + "&mid=" + kMid +
         "&from=" + from + "&ver=" + std::string(version.begin(), version.end()) +
         "&vv=10&appkey=&usetime=" + std::to_string(usetime) + "&downrate=0&downlen=0";
}

class StatisticsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(simulator::Reset());
    SetEnableUE(nullptr);
  }
  void TearDown() override { SetEnableUE(nullptr); }

  CScopedOverride<MachineIdProvider> machineId_{SetMachineIdProvider, TestMachineId};
  // StartStatistics makes the service the process's statistics: not past
  // the test.
  CScopedOverride<IInstallStatistics*> installed_{InstallStatistics, nullptr};
};

TEST_F(StatisticsTest, QueuedReportsLeaveInOrderWithTheChannelOfTheirTime) {
  CInstCompReporter& reporter = CInstCompReporter::Instance();
  reporter.Report(1);
  reporter.SetFrom(L"");  // keeps the default channel
  reporter.ReportWithTime(19, 1234);
  reporter.SetFrom(L"ent_online");
  reporter.Report(31);
  reporter.Report(35);  // a more specific failure was reported: dropped
  reporter.ReportWithTime(35, 0);  // the rule is Report's only
  StartStatistics();
  StopStatistics();  // sends what is queued before it stops
  const std::vector<std::string> expected = {Queued(1, 0, "safebeta_new"),
                                             Queued(19, 1234, "safebeta_new"),
                                             Queued(31, 0, "ent_online"),
                                             Queued(35, 0, "ent_online")};
  EXPECT_EQ(WaitForTargets(4), expected);
  EXPECT_EQ(reporter.Pending(), 0u);
}

// The help-link probe keeps its time-outs to itself: a report queued after
// it still reaches the statistics host, even one that answers slowly.
TEST_F(StatisticsTest, QueuedReportGoesOutAfterAProbe) {
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/safe/instcomp.htm&fault=delay&seconds=1"), "");
  ProbeUrl(simulator::HttpBase() + L"/");
  CInstCompReporter::Instance().SetFrom(L"safebeta_new");
  CInstCompReporter::Instance().Report(9);
  StartStatistics();
  StopStatistics();
  EXPECT_EQ(WaitForTargets(1), std::vector<std::string>{Queued(9, 0, "safebeta_new")});
  const std::string records = simulator::Get(L"/__sim/requests?kind=stats");
  EXPECT_NE(records.find("\"status\": 200"), std::string::npos) << records;
}

// A machine identifier that is computed slowly (no cached value: every
// device is probed) holds up only the report that asks for it.
// The first call waits until the test releases it; later calls answer at
// once.
HANDLE gIdEntered = nullptr;
HANDLE gIdRelease = nullptr;
std::atomic<int> gIdCalls{0};
std::wstring SlowMachineId() {
  if (gIdCalls++ == 0) {
    SetEvent(gIdEntered);
    WaitForSingleObject(gIdRelease, 10000);
  }
  return TestMachineId();
}

TEST_F(StatisticsTest, MachineIdIsComputedOutsideTheQueueLock) {
  CHandle entered(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  CHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  gIdEntered = entered.Get();
  gIdRelease = release.Get();
  gIdCalls = 0;
  machineId_.Set(SlowMachineId);
  CInstCompReporter& reporter = CInstCompReporter::Instance();
  std::thread reporting([&] { reporter.Report(6); });
  ASSERT_EQ(WaitForSingleObject(entered.Get(), 5000), WAIT_OBJECT_0);
  auto other = std::async(std::launch::async, [&] {
    reporter.Report(7);  // a report whose identifier is already known...
    return reporter.Pending();  // ...and a look at the queue
  });
  const bool answered = other.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  SetEvent(release.Get());
  reporting.join();
  other.wait();
  EXPECT_TRUE(answered) << "the queue waited for another report's machine identifier";
  EXPECT_EQ(reporter.Pending(), 2u);
  machineId_.Set(TestMachineId);
  StartStatistics();
  StopStatistics();
  EXPECT_EQ(WaitForTargets(2).size(), 2u);
}

// Without a direct connection the queued reports take the configured
// proxy: the request leaves in a proxy's absolute form (Wine 8 then sends
// it to the loopback host itself rather than through the proxy port).
TEST_F(StatisticsTest, QueuedReportsGoThroughTheConfiguredProxy) {
  CScopedDirectConnection direct(false);
  CScopedValue proxyHost(CProduct::Instance().proxyHost, L"127.0.0.1");
  CScopedValue proxyPort(CProduct::Instance().proxyPort, endpoints::kTestProxyPort);
  CInstCompReporter::Instance().SetFrom(L"safebeta_new");
  CInstCompReporter::Instance().Report(17);
  StartStatistics();
  StopStatistics();
  EXPECT_EQ(WaitForTargets(1),
            std::vector<std::string>{"http://127.0.0.1:" + std::to_string(endpoints::kStatPort) +
                                     Queued(17, 0, "safebeta_new")});
}

// Stop sends what is queued, and returns as soon as that is done, well
// before its 5000 ms run out.
TEST_F(StatisticsTest, StopSendsTheQueueBeforeItsLimit) {
  CInstCompReporter& reporter = CInstCompReporter::Instance();
  reporter.SetFrom(L"safebeta_new");
  for (int status : {2, 3, 4}) reporter.Report(status);
  StartStatistics();
  const DWORD start = GetTickCount();
  StopStatistics();
  EXPECT_LT(GetTickCount() - start, 3000u);
  EXPECT_EQ(reporter.Pending(), 0u);
  EXPECT_EQ(WaitForTargets(3), (std::vector<std::string>{Queued(2, 0, "safebeta_new"),
                                                         Queued(3, 0, "safebeta_new"),
                                                         Queued(4, 0, "safebeta_new")}));
}

TEST_F(StatisticsTest, ImmediateReportsCarryTheirLayouts) {
  SendInstStat(2000, 18);
  SendInstStatEx(127, L"parent=my tool.exe");
  const std::vector<std::string> targets = WaitForTargets(2);
  const std::set<std::string> got(targets.begin(), targets.end());
  const std::wstring v = GetOwnFileVersion();
  const std::string version(v.begin(), v.end());
  const std::set<std::string> expected = {
      std::string("/safe/instcomp.htm?soft=2000&status=18&m=") + kMid +
          "&from=safebeta_new&vv=10&ver=" + version + "&pid=",
      std::string("/safe/instcomp.htm?soft=1000&status=127&m=") + kMid +
          "&from=safebeta_new&vv=10&installed=0&parent=my%20tool.exe&ver=" + version + "&pid=",
  };
  // The extra text goes out raw; the URL cache sends its blank as %20.
  EXPECT_EQ(got.size(), 2u);
  for (const std::string& target : targets) {
    EXPECT_TRUE(expected.count(target) || expected.count(std::regex_replace(target, std::regex(" "), "%20")))
        << target;
  }
}

TEST_F(StatisticsTest, OptOutSilencesImmediateReportsOnly) {
  const DWORD off = 0;
  SetEnableUE(&off);
  EXPECT_FALSE(ImmediateReportsEnabled());
  SendInstStat(1000, 1);
  CInstCompReporter::Instance().SetFrom(L"ent_online");
  CInstCompReporter::Instance().Report(14);
  StartStatistics();
  StopStatistics();
  testwait::Quiet(1500);  // the immediate report must never come
  const std::vector<std::string> targets = StatTargets();
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0], Queued(14, 0, "ent_online"));
  const DWORD on = 1;
  SetEnableUE(&on);
  EXPECT_TRUE(ImmediateReportsEnabled());
}

TEST(StatisticsRequests, QueuedPlaceholdersAndMachineIdLength) {
  EXPECT_EQ(QueuedRequestText(7, 0, std::wstring(120, L'a'), L"f", L"1.0.0.1"),
            L"/safe/instcomp.htm?soft=20220925&status=7&mid=" + std::wstring(99, L'a') +
                L"&from=f&ver=1.0.0.1&vv=10&appkey=&usetime=0&downrate=0&downlen=0");
  std::wstring text = L"{x}{x}";
  ReplaceAll(&text, L"{x}", L"{x}{x}");
  EXPECT_EQ(text, L"{x}{x}{x}{x}");
}

}  // namespace
