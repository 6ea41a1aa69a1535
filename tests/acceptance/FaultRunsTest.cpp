// Fault and load runs: the real installer, silent, against the simulator
// when the network lets it down (a reset or a trickle in the middle of the
// package, server errors, a redirect to a host outside the allow-list, an
// oversized cloud answer, a statistics host that never answers), when it is
// killed in the middle of a download and started again, and when twenty
// copies start at once. Each run checks the exit code, the finish page's
// result in the run log, what is left behind and that nothing partial or
// unsigned was started.
#include "tests/acceptance/AcceptanceRun.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Endpoints.h"
#include "common/FileSystem.h"
#include "common/Handle.h"
#include "resources/Codes.h"
#include "tests/support/Leftovers.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestWait.h"

namespace acceptance {
namespace {

constexpr wchar_t kPackagePath[] = L"/safe_online/setup.exe";
constexpr wchar_t kDescriptorPath[] = L"/Orvsafe_ent/setup.cab";
constexpr wchar_t kStatsPath[] = L"/safe/instcomp.htm";
constexpr wchar_t kPackageFile[] = ORV_DEMO_SITE L"/safe_online/setup.exe";
// Where the installer saves the package: the network library's download
// folder, under the installer's own file name.
constexpr wchar_t kDownloadFolder[] = L"{5D71384B-38EA-4fe7-8C03-64840F939E27}\\DownLoad\\";
constexpr wchar_t kSavedName[] = L"OrvEntInstaller.exe";
// No fault run may take longer than this.
constexpr DWORD kCaseLimitMs = 60000;
// The statistics sender lets go within seconds at the exit; a run whose
// statistics host never answers must still end well inside this.
constexpr long long kStatsDownRunMs = 40000;
// The cloud check: two attempts of 10 s each at most, and the run around them.
constexpr long long kCloudCheckRunMs = 45000;
// Above the 10 MiB the installer takes from the cloud.
constexpr size_t kOversizedAnswerBytes = 11 * 1024 * 1024;
constexpr int kLoadStarts = 20;
constexpr DWORD kExitHandedOver = 1;
constexpr DWORD kKilled = kEndedByTest;

// The finish page's result ("0x5001"), or empty when it was never shown.
std::string FinishResult(const std::string& log) {
  const std::string key = "finish: install result ";
  const size_t at = log.find(key);
  if (at == std::string::npos) return std::string();
  const size_t start = at + key.size();
  return log.substr(start, log.find_first_of("\r\n", start) - start);
}

std::wstring SavedPackage() { return UserTempFolder() + kDownloadFolder + kSavedName; }

uint64_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// Adds |fault| (a query such as "fault=500") for every request to |path|.
void Fault(const std::wstring& path, const std::wstring& fault) {
  unsigned status = 0;
  simulator::Get(L"/__sim/fault?mode=replace&path=" + std::wstring(path) + L"&" + fault, &status);
  ASSERT_EQ(status, 200u) << Narrow(fault);
}

// Percent-encodes the reserved characters of a form value.
std::string FormValue(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if (isalnum(c) || c == '.' || c == '_' || c == '-') {
      encoded += static_cast<char>(c);
    } else {
      encoded += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return encoded;
}

class FaultRuns : public InstallRun {
 protected:
  // Cases here wait at most kCaseLimitMs for a run.
  static DWORD ExitCodeOf(const CHandle& process, DWORD limitMs = kCaseLimitMs) {
    return acceptance::ExitCodeOf(process, limitMs);
  }

  DWORD RunSilent(const std::wstring& program = Installer()) {
    return ExitCodeOf(Start(L"/S", L"", program));
  }

  // An installation that completed: exit code 0, no finish page, the setup
  // started once from a whole, signed package and the client started.
  void ExpectInstalled(DWORD code) {
    const std::string log = Log();
    EXPECT_EQ(code, 0u) << log;
    EXPECT_EQ(FinishResult(log), "") << log;
    EXPECT_NE(log.find("install: the setup reports success"), std::string::npos) << log;
    EXPECT_NE(ReadText(setupRecord_).find("/S"), std::string::npos) << "the setup did not run";
    EXPECT_FALSE(InstalledClientFolder().empty()) << log;
    EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos) << log;
  }

  // The downloaded package is the site's file, byte for byte.
  static void ExpectWholePackageSaved() {
    ASSERT_TRUE(FileExists(SavedPackage()));
    EXPECT_TRUE(testfiles::Read(SavedPackage()) == testfiles::Read(kPackageFile))
        << "the saved package differs from the site's";
  }

  // A run that could not install: exit code 1, the finish page with
  // |result|, no setup started, nothing installed or left behind.
  void ExpectFailed(DWORD code, const char* result, const CLeftoverWatch& leftovers) {
    const std::string log = Log();
    EXPECT_EQ(code, 1u) << log;
    EXPECT_NE(log.find("wizard: page 3"), std::string::npos) << log;
    EXPECT_EQ(FinishResult(log), result) << log;
    EXPECT_FALSE(FileExists(setupRecord_)) << "a setup was started";
    EXPECT_TRUE(InstalledClientFolder().empty());
    EXPECT_FALSE(FileExists(marker_));
    EXPECT_EQ(leftovers.Describe(), "");
  }

  // After an installation: no temporary entry and no firewall entry left
  // (the client's registration is the setup's).
  static void ExpectNothingLeft(const CLeftoverWatch& leftovers) {
    EXPECT_TRUE(leftovers.NewTempEntries().empty()) << leftovers.Describe();
    EXPECT_TRUE(leftovers.FirewallEntriesLeft().empty()) << leftovers.Describe();
  }

  void ForgetSetup() { DeleteFileW(setupRecord_.c_str()); }

  // Back to the demo site, served whole and at once.
  static void ServeSite() {
    ASSERT_TRUE(simulator::Reset());
    Serve(kDescriptorPath, ORV_DEMO_SITE L"/Orvsafe_ent/setup.cab");
    Serve(kPackagePath, kPackageFile);
  }

  std::wstring setupRecord_ = temp_.File(L"setup-arguments.txt");
  CScopedEnvironment setupRecordVariable_{L"ORV_CLIENT_SETUP_RECORD", setupRecord_};
};

// Faults of the descriptor's and the package's transfers. A fault given
// once is met by the retry; one that stays lets the run fail with 0x5001,
// and no setup starts from what little arrived. A redirect of the package
// to a plain HTTP address outside the allow-list (the simulator's proxy
// port on the loopback, which records anything that reaches it) is never
// followed.
TEST_F(FaultRuns, TransferFaultsEndInAWholeInstallationOrACleanFailure) {
  const std::wstring foreign =
      L"http://127.0.0.1:" + std::to_wstring(endpoints::kTestProxyPort) + L"/foreign/setup.exe";
  struct Case {
    const char* name;
    const wchar_t* path;
    std::wstring fault;
    bool installs;
  };
  const Case cases[] = {
      {"reset in the middle of the package, once", kPackagePath,
       L"fault=reset&bytes=120000&times=1", true},
      // Every answer breaks off after 120000 bytes: the transfer resumes
      // from where it broke until the package is whole.
      {"reset in the middle of the package, always", kPackagePath, L"fault=reset&bytes=120000",
       true},
      {"slow trickle that completes", kPackagePath, L"fault=trickle&rate=131072", true},
      {"500 for the descriptor", kDescriptorPath, L"fault=500", true},
      {"500 for the package", kPackagePath, L"fault=500", false},
      {"redirect of the package to a foreign host", kPackagePath,
       L"fault=redirect&code=302&location=" + foreign, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeSite();
    Fault(c.path, c.fault);
    ForgetRun();
    ForgetSetup();
    DeleteFileW(SavedPackage().c_str());
    const CLeftoverWatch leftovers;
    const auto start = std::chrono::steady_clock::now();
    const DWORD code = RunSilent();
    const long long elapsed = MillisecondsSince(start);
    std::printf("[ case ] %s: exit %lu, %lld ms\n", c.name, code, elapsed);
    if (c.installs) {
      ExpectInstalled(code);
      if (c.path == kPackagePath) ExpectWholePackageSaved();
      ExpectNothingLeft(leftovers);
    } else {
      ExpectFailed(code, "0x5001", leftovers);
    }
    for (const simulator::Request& r : simulator::Requests(L"proxy"))
      ADD_FAILURE() << "a foreign address was contacted: " << r.target << " by " << r.agent;
    RemoveInstalledClient();
  }
}

// A cloud answer above 10 MiB that, were it read, would ask for the online
// package: the installer drops it within the check's bound and installs
// the package it carries, without downloading one.
TEST_F(FaultRuns, OversizedCloudAnswerIsRefusedAndTheCarriedPackageInstalls) {
  const std::string forcing = "{\"errno\":0,\"type\":0,\"data\":{\"daviziruver\":\"99.0.0.0\"},\"pad\":\"";
  std::string body = "body=" + FormValue(forcing);
  body.append(kOversizedAnswerBytes, 'a');
  body += FormValue("\"}");
  ASSERT_TRUE(simulator::Post(L"/__sim/forceupdate", body));
  const CLeftoverWatch leftovers;
  const auto start = std::chrono::steady_clock::now();
  const DWORD code = RunSilent(Installer(L"installer_carried_package.exe"));
  const long long elapsed = MillisecondsSince(start);
  std::printf("[ case ] oversized cloud answer: exit %lu, %lld ms\n", code, elapsed);
  ExpectInstalled(code);
  EXPECT_FALSE(simulator::Requests(L"cloud").empty()) << "the cloud was never asked";
  EXPECT_TRUE(FileRequests(kPackagePath).empty()) << "the oversized answer was acted upon";
  EXPECT_LT(elapsed, kCloudCheckRunMs);
  ExpectNothingLeft(leftovers);
}

// A statistics host that resets every connection, or takes them and never
// answers: the installation completes and the exit is not held.
TEST_F(FaultRuns, StatisticsHostDownForTheWholeRunDoesNotHoldTheInstallation) {
  const wchar_t* faults[] = {L"fault=reset", L"fault=stall&seconds=300"};
  for (const wchar_t* fault : faults) {
    SCOPED_TRACE(Narrow(fault));
    ServeSite();
    Fault(kStatsPath, fault);
    ForgetRun();
    ForgetSetup();
    const CLeftoverWatch leftovers;
    const auto start = std::chrono::steady_clock::now();
    const DWORD code = RunSilent();
    const long long elapsed = MillisecondsSince(start);
    std::printf("[ case ] statistics host down (%ls): exit %lu, %lld ms\n", fault, code, elapsed);
    ExpectInstalled(code);
    EXPECT_NE(Log().find("exit code 0"), std::string::npos) << Log();
    EXPECT_LT(elapsed, kStatsDownRunMs);
    EXPECT_FALSE(simulator::StatTargets().empty()) << "no report was even tried";
    ExpectNothingLeft(leftovers);
    RemoveInstalledClient();
  }
}

// Killed while the package is on its way (the site sends part of it and
// holds the rest back), then started again: the second run fetches the
// whole package anew (never a resume of the first run's part) and installs
// it.
TEST_F(FaultRuns, KilledInTheMiddleOfADownloadTheNextRunDownloadsAgain) {
  ASSERT_TRUE(simulator::Route(std::wstring(L"path=") + kPackagePath + L"&file=" + kPackageFile +
                               L"&fault=stall&seconds=60&bytes=100000"));
  DeleteFileW(SavedPackage().c_str());
  {
    const CHandle first = Start(L"/S");
    ASSERT_TRUE(first.Valid());
    const bool sending = testwait::Until(
        [] {
          const std::vector<simulator::Request> package = FileRequests(kPackagePath);
          return !package.empty() && package.front().status == 200;
        },
        40000);
    // The part goes out at once; the installer holds it when it is killed.
    testwait::Quiet(1000);
    TerminateProcess(first.Get(), kKilled);
    WaitForSingleObject(first.Get(), 10000);
    ASSERT_TRUE(sending) << Log();
  }
  std::printf("[ case ] killed with %llu bytes saved\n",
              static_cast<unsigned long long>(SizeOf(SavedPackage())));
  EXPECT_FALSE(FileExists(SavedPackage()) &&
               testfiles::Read(SavedPackage()) == testfiles::Read(kPackageFile));
  EXPECT_FALSE(FileExists(setupRecord_)) << "a setup was started from the part";

  ServeSite();
  ForgetRun();
  const CLeftoverWatch leftovers;
  const auto start = std::chrono::steady_clock::now();
  const DWORD code = RunSilent();
  std::printf("[ case ] the run after the kill: exit %lu, %lld ms\n", code,
              MillisecondsSince(start));
  ExpectInstalled(code);
  ExpectWholePackageSaved();
  const std::vector<simulator::Request> package = FileRequests(kPackagePath);
  ASSERT_FALSE(package.empty()) << "the package was not downloaded again";
  for (const simulator::Request& r : package) EXPECT_EQ(r.status, 200) << r.target;
  ExpectNothingLeft(leftovers);
}

// Twenty silent starts at once: one installs, every other one finds it
// running and ends at the single-instance step with 1; one installation,
// one download, one setup.
TEST_F(FaultRuns, TwentyStartsAtOnceMakeOneInstallation) {
  ASSERT_TRUE(simulator::Route(std::wstring(L"path=") + kPackagePath + L"&file=" + kPackageFile +
                               L"&fault=trickle&rate=65536"));
  const CScopedEnvironment slowSetup(L"ORV_CLIENT_SETUP_SWITCHES", L"/TestStepDelay=300");
  const CLeftoverWatch leftovers;
  std::vector<std::wstring> logs;
  std::vector<CHandle> processes;
  for (int i = 0; i < kLoadStarts; ++i) {
    logs.push_back(temp_.File(L"run" + std::to_wstring(i) + L".log"));
    processes.push_back(Start(L"/S", logs.back()));
    ASSERT_TRUE(processes.back().Valid());
  }
  const auto start = std::chrono::steady_clock::now();
  int installed = 0, handedOver = 0;
  for (int i = 0; i < kLoadStarts; ++i) {
    const DWORD code = ExitCodeOf(processes[i]);
    const std::string log = ReadText(logs[i]);
    const bool proceeded = log.find("step: 5-ui-thread") != std::string::npos;
    if (proceeded) {
      ++installed;
      EXPECT_EQ(code, 0u) << log;
      EXPECT_NE(log.find("install: the setup reports success"), std::string::npos) << log;
      EXPECT_EQ(FinishResult(log), "") << log;
    } else {
      ++handedOver;
      EXPECT_EQ(code, kExitHandedOver) << log;
      EXPECT_NE(log.find("step: 4-single-instance"), std::string::npos) << log;
    }
  }
  std::printf("[ case ] %d starts: %d installed, %d handed over, %lld ms\n", kLoadStarts,
              installed, handedOver, MillisecondsSince(start));
  EXPECT_EQ(installed, 1);
  EXPECT_EQ(handedOver, kLoadStarts - 1);
  EXPECT_EQ(FileRequests(kPackagePath).size(), 1u);
  EXPECT_EQ(FileRequests(kDescriptorPath).size(), 1u);
  EXPECT_FALSE(InstalledClientFolder().empty());
  EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos);
  int installPages = 0;
  for (int report : Settled().queued) installPages += report == kReportInstallPageShown;
  EXPECT_EQ(installPages, 1);
  ExpectNothingLeft(leftovers);
}

}  // namespace
}  // namespace acceptance
