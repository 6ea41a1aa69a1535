// Statistics requests as the simulator's statistics endpoint receives them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/Registry.h"
#include "telemetry/ImmediateStatistics.h"
#include "telemetry/InstCompReporter.h"
#include "telemetry/OwnVersion.h"
#include "telemetry/StatisticsRequests.h"
#include "telemetry/StatisticsService.h"
#include "tests/support/SimulatorClient.h"

namespace {

constexpr char kMid[] = "0123456789abcdef0123456789abcdef";

std::wstring TestMachineId() { return L"0123456789abcdef0123456789abcdef"; }

using simulator::StatTargets;

std::vector<std::string> WaitForTargets(size_t count) {
  std::vector<std::string> targets;
  for (int i = 0; i < 100 && (targets = StatTargets()).size() < count; ++i) Sleep(100);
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
    SetMachineIdProvider(TestMachineId);
    SetEnableUE(nullptr);
  }
  void TearDown() override { SetEnableUE(nullptr); }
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
  Sleep(1500);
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
