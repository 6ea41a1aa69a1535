// The ways an installation starts and ends besides a plain fresh install:
// an installed client newer than the package, a client setup that never
// takes its mutex, a second start while the first runs hidden, an upgrade
// that starts by itself, and the statistics opt-out. Real runs of the real
// installer against the simulator; each checks the exit code, the page and
// install result in the run log, the exact statistics and what is left.
#include "tests/acceptance/AcceptanceRun.h"

#include <string>
#include <vector>

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "resources/Codes.h"
#include "resources/ControlIds.h"
#include "tests/support/ClientFolder.h"
#include "tests/support/Leftovers.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestWait.h"

namespace acceptance {
namespace {

using Pairs = std::multiset<std::pair<int, int>>;
using Queued = std::vector<int>;

constexpr wchar_t kMainWindowClass[] = L"QOrvInstallerMainWnd";
constexpr wchar_t kPackagePath[] = L"/safe_online/setup.exe";
// The package is sent at this rate so that the download is seen in
// progress (past 59 percent) before it completes.
constexpr int kPackageBytesPerSecond = 400 * 1024;
constexpr DWORD kFirstAidOfferLimitMs = 30000;

std::pair<int, int> Event(int status) { return {kSoftStartPage, status}; }
std::pair<int, int> Pair(const InstStatCode& code) { return {code.soft, code.status}; }

// The immediate reports every run that reaches the wizard sends, up to the
// start page: started, parent, the start page shown and the configuration
// cabinet fetched.
Pairs WizardOpened() {
  return {Event(kEventStarted),        Event(kEventParentProcess),
          Pair(kStatStartPageShown),   Event(kEventStartPageShown),
          Event(kEventConfigDownloadStarted), Pair(kStatConfigDownloadStarted),
          Event(kEventConfigDownloaded), Pair(kStatConfigDownloaded)};
}

// ... and the install page's download of the package, to its end.
Pairs PackageDownloaded() {
  return {Event(kEventOneKeyInstallPressed), Pair(kStatInstallPageStarted),
          Event(kEventDownloadStarted),      Pair(kStatDownloadPast59),
          Event(kEventDownloadPast59),       Pair(kStatDownloadComplete),
          Event(kEventDownloadComplete)};
}

Pairs Joined(std::initializer_list<Pairs> parts) {
  Pairs all;
  for (const Pairs& part : parts) all.insert(part.begin(), part.end());
  return all;
}

// A visible control |id| on one of the pages of the installer's main window.
HWND PageItem(int id) {
  const HWND main = FindWindowW(kMainWindowClass, nullptr);
  if (!main || !IsWindowVisible(main)) return nullptr;
  for (HWND page = nullptr; (page = FindWindowExW(main, page, nullptr, nullptr)) != nullptr;) {
    const HWND item = GetDlgItem(page, id);
    if (item && IsWindowVisible(item)) return item;
  }
  return nullptr;
}

// The texts of the static controls of dialog |box|.
std::wstring BoxText(HWND box) {
  std::wstring text;
  wchar_t buffer[512] = {};
  for (HWND child = nullptr; (child = FindWindowExW(box, child, L"Static", nullptr)) != nullptr;) {
    GetWindowTextW(child, buffer, 512);
    text += buffer;
  }
  return text;
}

class StartModes : public InstallRun {
 protected:
  static void ServePackageSlowly() {
    ASSERT_TRUE(simulator::Route(std::wstring(L"path=") + kPackagePath +
                                 L"&file=" ORV_DEMO_SITE L"/safe_online/setup.exe" +
                                 L"&fault=trickle&rate=" +
                                 std::to_wstring(kPackageBytesPerSecond)));
  }

  void ExpectLogged(const std::vector<const char*>& lines) const {
    const std::string log = Log();
    for (const char* line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  }

  void ExpectStatistics(const Queued& queued, const Pairs& immediate) const {
    const Statistics received = Settled();
    EXPECT_EQ(received.queued, queued) << Describe(received);
    EXPECT_EQ(received.immediate, immediate) << Describe(received);
  }

  // The setup writes the arguments it was started with here, when it runs.
  std::wstring setupRecord_ = temp_.File(L"setup-arguments.txt");
  CScopedEnvironment setupRecordVariable_{L"ORV_CLIENT_SETUP_RECORD", setupRecord_};
};

// An installed client whose enterprise module is newer than the package:
// the package is downloaded, its version compared, and the setup never
// starts. The finish page says so (report 32 only when it is shown; a
// silent run closes it at once), exit code 1, the client as it was.
TEST_F(StartModes, InstalledClientNewerThanThePackageIsNotInstalledOver) {
  struct Case {
    const wchar_t* switches;
    bool finishPageShown;
    Queued queued;
  };
  const Case cases[] = {
      {L"", true,
       {kReportStartPageShown, kReportConfigDownloaded, kReportOneKeyInstallOver,
        kReportInstallPageShown, kReportVersionLower}},
      {L"/S", false,
       {kReportStartPageShown, kReportConfigDownloaded, kReportOneKeyInstallOver,
        kReportInstallPageShown}},
  };
  const Pairs immediate =
      Joined({WizardOpened(), PackageDownloaded(),
              {Pair(kStatClientInstalledNoTray), Pair(kStatStartPageShownOver),
               Pair(kStatOneKeyInstallOver), Event(kEventVersionLower)}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.switches)));
    ASSERT_TRUE(simulator::Reset());
    Serve(L"/Orvsafe_ent/setup.cab", ORV_DEMO_SITE L"/Orvsafe_ent/setup.cab");
    ServePackageSlowly();
    ForgetRun();
    CClientFolder client;
    client.AddEnterpriseClient();
    client.Add(L"saasver_newer.dll", true, L"wardcore\\saasver.dll");
    client.Register();
    const CLeftoverWatch leftovers;

    const CHandle process = Start(c.switches);
    ASSERT_TRUE(process.Valid());
    if (c.finishPageShown) {
      HWND exit = nullptr;
      EXPECT_TRUE(testwait::Until([&] { return (exit = PageItem(IDC_FINISH_EXIT)) != nullptr; },
                                  kRunLimitMs))
          << Log();
      if (exit) SendMessageW(exit, BM_CLICK, 0, 0);
    }
    EXPECT_EQ(ExitCodeOf(process), 1u) << Log();

    ExpectLogged({"start page: upgrade", "wizard: page 3", "finish: install result 0x5002",
                  "install: the installed client is newer than 10.3.0.2000", "exit code 1"});
    ExpectStatistics(c.queued, immediate);
    EXPECT_FALSE(FileExists(setupRecord_)) << "the setup was started";
    EXPECT_EQ(InstalledClientFolder(), client.Path());
    EXPECT_TRUE(FileExists(client.File(L"wardcore\\saasver.dll")));
    EXPECT_EQ(leftovers.Describe(), "");
  }
}

// A client setup that never creates its mutex: after ten seconds the
// installer offers the first-aid tool in a system box (shown even in a
// silent run); declined, the watch ends and the installer ends with 1.
TEST_F(StartModes, SetupThatNeverTakesItsMutexLeadsToTheFirstAidOffer) {
  ServePackageSlowly();
  const CScopedEnvironment noMutex(L"ORV_CLIENT_SETUP_SWITCHES", L"/TestNoMutex");
  const CLeftoverWatch leftovers;
  const CHandle process = Start(L"/S");
  ASSERT_TRUE(process.Valid());

  std::wstring offer;
  EXPECT_TRUE(testwait::Until([&] {
    const HWND box = FindWindowW(L"#32770", L"Orv企业安全云");
    if (!box) return false;
    offer = BoxText(box);
    PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    return true;
  }, kFirstAidOfferLimitMs)) << Log();
  EXPECT_NE(offer.find(L"需要运行系统急救箱进行系统急救"), std::wstring::npos);
  EXPECT_EQ(ExitCodeOf(process), 1u) << Log();

  ExpectLogged({"start page: fresh", "wizard: page 2", ": started", "exit code 1"});
  EXPECT_EQ(Log().find("wizard: page 3"), std::string::npos);
  ExpectStatistics(
      {kReportStartPageShown, kReportConfigDownloaded, kReportOneKeyInstallFresh,
       kReportInstallPageShown},
      Joined({WizardOpened(), PackageDownloaded(),
              {Pair(kStatStartPageShownFresh), Pair(kStatOneKeyInstallFresh),
               Event(kEventSetupStarting), Event(kEventSetupLaunchAttempted),
               Pair(kStatSetupLaunchAttempted)}}));
  EXPECT_TRUE(FileExists(setupRecord_)) << "the setup was not started";
  EXPECT_TRUE(InstalledClientFolder().empty());
  EXPECT_EQ(leftovers.Describe(), "");
}

// A second start while the first installer runs silently, its window
// hidden: the second ends at the single-instance step with 1 and posts
// nothing, so the first stays hidden and completes its installation.
TEST_F(StartModes, SecondStartBesideAHiddenFirstEndsWithoutShowingIt) {
  ServePackageSlowly();
  const CScopedEnvironment slowSetup(L"ORV_CLIENT_SETUP_SWITCHES", L"/TestStepDelay=300");
  const CHandle first = Start(L"/S");
  ASSERT_TRUE(first.Valid());
  HWND window = nullptr;
  ASSERT_TRUE(testwait::Until([&] { return (window = FindWindowW(kMainWindowClass, nullptr)) != nullptr; },
                              30000))
      << Log();

  const std::wstring secondLog = temp_.File(L"second.log");
  const CHandle second = Start(L"", secondLog);
  ASSERT_TRUE(second.Valid());
  EXPECT_EQ(ExitCodeOf(second, 30000), 1u) << ReadText(secondLog);
  const std::string secondRun = ReadText(secondLog);
  EXPECT_NE(secondRun.find("step: 4-single-instance"), std::string::npos) << secondRun;
  EXPECT_EQ(secondRun.find("step: 5-ui-thread"), std::string::npos) << secondRun;
  EXPECT_FALSE(IsWindow(window) && IsWindowVisible(window)) << "the hidden first was shown";

  EXPECT_EQ(ExitCodeOf(first), 0u) << Log();
  EXPECT_FALSE(InstalledClientFolder().empty());
  EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos);
  ExpectLogged({"start page: fresh", "install: the setup reports success", "exit code 0"});
  // Only the first reported; a silent fresh installation.
  ExpectStatistics(
      {kReportStartPageShown, kReportConfigDownloaded, kReportOneKeyInstallFresh,
       kReportInstallPageShown},
      Joined({WizardOpened(), PackageDownloaded(),
              {Pair(kStatStartPageShownFresh), Pair(kStatOneKeyInstallFresh),
               Event(kEventSetupStarting), Event(kEventSetupLaunchAttempted),
               Pair(kStatSetupLaunchAttempted), Event(kEventSetupMutexSeen)}}));
}

// With a client installed the start page is in upgrade mode: it starts the
// installation by itself once the configuration is in, without a click,
// into the installed client's folder, over files the old client still has
// in use; exit code 0 and the client started.
TEST_F(StartModes, UpgradeStartsByItselfAndInstallsOverTheClient) {
  ServePackageSlowly();
  CClientFolder client;
  client.AddEnterpriseClient();
  client.Register();
  const CLeftoverWatch leftovers;

  const CHandle process = Start(L"");
  ASSERT_TRUE(process.Valid());
  EXPECT_EQ(ExitCodeOf(process), 0u) << Log();

  ExpectLogged({"start page: upgrade", "wizard: page 2", "install: the setup reports success",
                "exit code 0"});
  EXPECT_EQ(InstalledClientFolder(), client.Path());
  EXPECT_NE(ReadText(setupRecord_).find("/D=" + std::string(client.Path().begin(), client.Path().end())),
            std::string::npos)
      << ReadText(setupRecord_);
  EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos);
  ExpectStatistics(
      {kReportStartPageShown, kReportConfigDownloaded, kReportOneKeyInstallOver,
       kReportInstallPageShown},
      Joined({WizardOpened(), PackageDownloaded(),
              {Pair(kStatClientInstalledNoTray), Pair(kStatStartPageShownOver),
               Pair(kStatOneKeyInstallOver), Event(kEventSetupStarting),
               Event(kEventSetupLaunchAttempted), Pair(kStatSetupLaunchAttempted),
               Event(kEventSetupMutexSeen)}}));
  // The client's registration is the setup's; the installer leaves nothing.
  EXPECT_TRUE(leftovers.NewTempEntries().empty()) << leftovers.Describe();
  EXPECT_TRUE(leftovers.FirewallEntriesLeft().empty()) << leftovers.Describe();
}

// EnableUE = 0 turns the immediate reports off; the queued ones still go
// out, and the installation completes.
TEST_F(StartModes, StatisticsOptOutSendsNoImmediateReports) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvSafe", 0, nullptr, 0,
                            KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD off = 0;
  RegSetValueExW(key, L"EnableUE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off));
  struct CValueRemoval {
    HKEY key;
    ~CValueRemoval() {
      RegDeleteValueW(key, L"EnableUE");
      RegCloseKey(key);
    }
  } removal{key};
  const CLeftoverWatch leftovers;

  EXPECT_EQ(Run(L"/S"), 0u) << Log();
  EXPECT_FALSE(InstalledClientFolder().empty());
  EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos);
  ExpectLogged({"start page: fresh", "install: the setup reports success", "exit code 0"});
  ExpectStatistics({kReportStartPageShown, kReportConfigDownloaded, kReportOneKeyInstallFresh,
                    kReportInstallPageShown},
                   {});
  EXPECT_TRUE(leftovers.NewTempEntries().empty()) << leftovers.Describe();
  EXPECT_TRUE(leftovers.FirewallEntriesLeft().empty()) << leftovers.Describe();
}

}  // namespace
}  // namespace acceptance
