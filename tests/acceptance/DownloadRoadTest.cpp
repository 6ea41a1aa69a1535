// The download road from start to end, under silent runs: what a typical
// installation sends, fetches and leaves behind, and where the road goes
// when the descriptor, the package addresses, the transfer, the package or
// the direct connection let it down. Each run ends with the demo client
// removed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Endpoints.h"
#include "common/FileSystem.h"
#include "common/Registry.h"
#include "config/Product.h"
#include "resources/Codes.h"
#include "tests/acceptance/AcceptanceRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FolderLink.h"
#include "tests/support/SimulatorClient.h"

namespace acceptance {
namespace {

using Pair = std::pair<int, int>;
using PairSet = std::multiset<Pair>;

Pair Stat(InstStatCode code) { return {code.soft, code.status}; }
Pair Event(EventCode status) { return {kSoftStartPage, status}; }

constexpr wchar_t kPackagePath[] = L"/safe_online/setup.exe";
constexpr wchar_t kDescriptorPath[] = L"/Orvsafe_ent/setup.cab";
constexpr wchar_t kClientFiles[][16] = {L"Orvsafe.exe", L"Orvver.dll", L"OrvCommon.dll",
                                        L"OrvBase.dll"};
// The firewall rule's name (string 128) as the loopback trace writes it.
constexpr char kRuleName[] = u8"Orv企业安全云-安装";
// The longest the stalled run may take: 90 s without new bytes and the
// start-up around them.
constexpr DWORD kStalledRunLimitMs = 200000;
constexpr DWORD kStallMs = 90000;
// The package's pace: its 370 KB take about 1.5 s.
constexpr int kPackageBytesPerSecond = 256 * 1024;
// What the direct transfer's User-Agent ends with (the engine's differs).
constexpr char kDirectAgent[] = "DezoZuve)";
// A loopback port nothing listens on: the direct-connection check fails.
constexpr wchar_t kClosedHomePage[] = L"http://127.0.0.1:1/";

// Immediate reports of every silent run from the start to the download.
const PairSet kUntilDownload = {
    Event(kEventParentProcess),       Event(kEventStarted),
    Stat(kStatStartPageShown),        Event(kEventStartPageShown),
    Stat(kStatStartPageShownFresh),   Event(kEventConfigDownloadStarted),
    Stat(kStatConfigDownloadStarted), Stat(kStatConfigDownloaded),
    Event(kEventConfigDownloaded),    Event(kEventOneKeyInstallPressed),
    Stat(kStatOneKeyInstallFresh),    Stat(kStatInstallPageStarted),
    Event(kEventDownloadStarted)};
// A download that completes, then the setup that runs.
const PairSet kDownloadAndSetup = {
    Stat(kStatDownloadPast59),       Event(kEventDownloadPast59), Stat(kStatDownloadComplete),
    Event(kEventDownloadComplete),   Event(kEventSetupStarting),  Event(kEventSetupLaunchAttempted),
    Stat(kStatSetupLaunchAttempted), Event(kEventSetupMutexSeen)};
// The package could not be had.
const PairSet kDownloadFailed = {Stat(kStatDownloadFailed), Event(kEventDownloadFailed)};
// The setup runs from the carried package: no download completed.
const PairSet kCarriedSetup = {Event(kEventSetupStarting), Event(kEventSetupLaunchAttempted),
                               Stat(kStatSetupLaunchAttempted), Event(kEventSetupMutexSeen)};

PairSet Union(std::initializer_list<PairSet> parts) {
  PairSet all;
  for (const PairSet& part : parts) all.insert(part.begin(), part.end());
  return all;
}

// Queued reports up to the install page of a fresh silent run.
const std::vector<int> kQueuedUntilInstallPage = {kReportStartPageShown, kReportConfigDownloaded,
                                                  kReportOneKeyInstallFresh,
                                                  kReportInstallPageShown};

std::vector<int> Queued(std::initializer_list<int> more) {
  std::vector<int> all = kQueuedUntilInstallPage;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

std::set<std::string> FilePaths() {
  std::set<std::string> paths;
  for (const simulator::Request& r : simulator::Requests(L"file")) paths.insert(r.path);
  return paths;
}

// The names in |folder| (with its trailing backslash).
std::set<std::wstring> Names(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.insert(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

std::set<std::wstring> TempNames() { return Names(UserTempFolder()); }

// Another process of the same user, unelevated, during a whole run: it can
// change everything in the user's temporary and application-data folders.
// Whatever the run makes there it records, and a folder it takes away at
// once and puts a link to its own victim folder in its place, so that
// whatever the installer writes, unpacks or deletes there next would land
// in (or be taken from) the victim folder.
class CSameUserAttacker {
 public:
  static constexpr wchar_t kTakenSuffix[] = L".taken";

  explicit CSameUserAttacker(const std::wstring& victim) : victim_(victim) {
    for (const std::wstring& base : {UserTempFolder(), UserAppDataFolder()}) {
      bases_.push_back({base, Names(base)});
    }
    thread_ = std::thread([this] { Watch(); });
  }
  ~CSameUserAttacker() { Stop(); }
  CSameUserAttacker(const CSameUserAttacker&) = delete;
  CSameUserAttacker& operator=(const CSameUserAttacker&) = delete;

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // What the run made in the user's folders, as the attacker found it.
  std::vector<std::wstring> Found() {
    std::lock_guard<std::mutex> lock(mutex_);
    return found_;
  }

 private:
  struct Base {
    std::wstring folder;
    std::set<std::wstring> before;
  };

  void Watch() {
    while (!stop_) {
      for (Base& base : bases_) {
        for (const std::wstring& name : Names(base.folder)) {
          if (base.before.count(name)) continue;
          base.before.insert(name);  // once for each name
          base.before.insert(name + kTakenSuffix);  // never its own spoils
          Take(base.folder + name);
        }
      }
      Sleep(5);
    }
  }

  void Take(const std::wstring& path) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      found_.push_back(path);
    }
    if (!FolderExists(path) || !MoveFileW(path.c_str(), (path + kTakenSuffix).c_str())) return;
    links_.push_back(std::make_unique<CFolderLink>(path, victim_));
  }

  std::wstring victim_;
  std::vector<Base> bases_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::wstring> found_;
  std::vector<std::unique_ptr<CFolderLink>> links_;
  std::thread thread_;
};

// What is scheduled for deletion at the next restart, as one text.
std::wstring PendingDeletions() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::wstring();
  }
  DWORD size = 0;
  RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size);
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (size && RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(&text[0]), &size) != ERROR_SUCCESS) {
    text.clear();
  }
  RegCloseKey(key);
  std::replace(text.begin(), text.end(), L'\0', L'\n');
  return text;
}

// The paths scheduled for deletion at the next restart, one an entry.
std::vector<std::wstring> PendingDeletionList() {
  std::vector<std::wstring> list;
  const std::wstring text = PendingDeletions();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find(L'\n', at);
    const std::wstring entry = text.substr(at, end == std::wstring::npos ? end : end - at);
    if (!entry.empty()) list.push_back(entry);
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  return list;
}

// The scheduled deletions that were not there in |before|.
std::vector<std::wstring> NewPendingDeletions(const std::vector<std::wstring>& before) {
  std::vector<std::wstring> added;
  for (const std::wstring& entry : PendingDeletionList()) {
    if (std::find(before.begin(), before.end(), entry) == before.end()) added.push_back(entry);
  }
  return added;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

class DownloadRoad : public InstallRun {
 protected:
  DWORD RunFor(const std::wstring& more, DWORD limitMs, const std::wstring& program = Installer()) {
    return childprocess::Run(L"\"" + program + L"\" " + Arguments(more), limitMs);
  }

  // The arguments the client setup was started with; empty when it never ran.
  std::string SetupArguments() const {
    return FileExists(setupRecord_) ? ReadText(setupRecord_) : std::string();
  }

  void ForgetSetup() { DeleteFileW(setupRecord_.c_str()); }

  // A failed run: the finish page with |result|, exit code 1, no setup
  // started, nothing installed, no client started.
  void ExpectFailedRun(DWORD code, const char* result) {
    const std::string log = Log();
    EXPECT_EQ(code, 1u) << log;
    EXPECT_NE(log.find("wizard: page 3"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("finish: install result ") + result), std::string::npos) << log;
    EXPECT_EQ(SetupArguments(), "");
    EXPECT_TRUE(InstalledClientFolder().empty());
    EXPECT_FALSE(FileExists(marker_));
  }

  void ExpectInstalled(DWORD code) {
    const std::string log = Log();
    EXPECT_EQ(code, 0u) << log;
    EXPECT_FALSE(InstalledClientFolder().empty()) << log;
    EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos) << log;
  }

  void SetUp() override {
    InstallRun::SetUp();
    ServePackage(ORV_DEMO_SITE L"/safe_online/setup.exe");
  }

  // The package at its address, sent at a pace that lets the install page
  // see the download's progress on the way.
  static void ServePackage(const std::wstring& file) {
    ASSERT_TRUE(simulator::Route(std::wstring(L"path=") + kPackagePath + L"&file=" + file +
                                 L"&fault=trickle&rate=" +
                                 std::to_wstring(kPackageBytesPerSecond)));
  }

  std::wstring setupRecord_ = temp_.File(L"setup-arguments.txt");
  CScopedEnvironment setupRecordVariable_{L"ORV_CLIENT_SETUP_RECORD", setupRecord_};
  // Each setup step takes a while, so that the installer sees the setup's
  // mutex before the setup has finished.
  CScopedEnvironment setupSwitches_{L"ORV_CLIENT_SETUP_SWITCHES", L"/TestStepDelay=400"};
  std::wstring firewallTrace_ = temp_.File(L"firewall.txt");
  CScopedEnvironment firewallVariable_{L"ORV_FIREWALL_TRACE", firewallTrace_};
};

// The typical installation, silent: the statistics exactly, what was
// fetched, the client's registration, the firewall rule taken away again,
// and no temporary folder of the run left behind.
TEST_F(DownloadRoad, TypicalSilentRunSendsReportsFetchesAndCleansUp) {
  const std::set<std::wstring> before = TempNames();
  const std::vector<std::wstring> pendingBefore = PendingDeletionList();
  const DWORD code = Run(L"/S");
  ExpectInstalled(code);
  const std::string log = Log();
  for (const char* step : {"configuration: descriptor read", "wizard: page 2",
                           "install: the setup reports success", "exit code 0"}) {
    EXPECT_NE(log.find(step), std::string::npos) << step << " in\n" << log;
  }

  const Statistics statistics = Received();
  EXPECT_EQ(statistics.queued, kQueuedUntilInstallPage) << Describe(statistics);
  EXPECT_EQ(statistics.immediate, Union({kUntilDownload, kDownloadAndSetup}))
      << Describe(statistics);
  // Queued reports carry the descriptor's channel tag once it is read: the
  // install page's does.
  std::string lastQueued;
  for (const std::string& target : statistics.targets) {
    if (target.find("&mid=") != std::string::npos) lastQueued = target;
  }
  EXPECT_NE(lastQueued.find("from=ent_demo"), std::string::npos) << lastQueued;

  EXPECT_EQ(FilePaths(), (std::set<std::string>{Narrow(kDescriptorPath), Narrow(kPackagePath)}));
  EXPECT_EQ(FileRequests(kPackagePath).size(), 1u);

  const std::wstring folder = InstalledClientFolder();
  std::wstring program;
  ReadRegText(HKEY_LOCAL_MACHINE, CProduct().clientRegistryKey, L"", 1024, &program);
  EXPECT_EQ(Lower(program), Lower(folder + L"\\Orvsafe.exe"));
  for (const wchar_t* file : kClientFiles)
    EXPECT_TRUE(FileExists(folder + L"\\" + file)) << Narrow(file);

  const std::string rule = kRuleName;
  EXPECT_EQ(ReadText(firewallTrace_), "add " + rule + "\nremove " + rule + "\n");

  // The run worked in its work root in the system's temporary folder:
  // nothing of it is left in the user's temporary folder, and what it
  // scheduled for deletion at the next restart (the libraries still loaded
  // at its end) all lies in that root, so no name the user can change.
  const std::wstring root = Lower(WorkRootOf(log));
  ASSERT_FALSE(root.empty()) << log;
  EXPECT_NE(root.find(L"\\windows\\temp\\orventinstaller.{"), std::wstring::npos) << Narrow(root);
  for (const std::wstring& name : TempNames()) {
    EXPECT_TRUE(before.count(name)) << Narrow(name) << " is left in the temporary folder";
  }
  // The setup was started from the root, where nothing can be planted
  // beside it.
  const std::string started = "setup: \"" + Narrow(root);
  EXPECT_NE(Lower(log).find(started), std::string::npos) << log;
  for (const std::wstring& entry : NewPendingDeletions(pendingBefore)) {
    const std::wstring path = Lower(entry.substr(entry.rfind(L"\\??\\", 0) == 0 ? 4 : 0));
    EXPECT_EQ(path.rfind(root.substr(0, root.size() - 1), 0), 0u)
        << Narrow(entry) << " is scheduled outside the work root";
  }
}

// A same-user attacker swapping every folder the run makes in the user's
// temporary and application-data folders for a link: the run makes none
// there (all its work is in its work root), installs, and nothing reaches
// the attacker's folder.
TEST_F(DownloadRoad, ASameUserAttackerFindsNothingOfTheRunToSwap) {
  testfiles::CTempFolder victim;
  testfiles::Write(victim.File(L"keep.txt"), {'k'});
  CSameUserAttacker attacker(victim.Path());
  const DWORD code = Run(L"/S");
  attacker.Stop();
  ExpectInstalled(code);
  std::string found;
  for (const std::wstring& path : attacker.Found()) found += Narrow(path) + "\n";
  EXPECT_EQ(found, "") << "the run worked where the user can change things";
  EXPECT_EQ(Names(WithBackslash(victim.Path())), std::set<std::wstring>{L"keep.txt"});
}

// Setup.ini signed and changed afterwards, or never signed: the descriptor
// is not read (1000/9), the package comes from the built-in address with no
// MD5, the queued reports keep the built-in channel tag and the setup gets
// the installer's own arguments.
TEST_F(DownloadRoad, DescriptorThatFailsItsSignatureIsNotRead) {
  const wchar_t* cabinets[] = {ORV_DEMO_SITE L"/tampered_descriptor/setup.cab",
                               ORV_CONFIG_UNSIGNED_CAB};
  // The built-in address (string 143) of the loopback build.
  const std::string builtIn = Narrow(simulator::HttpsBase() + kPackagePath);
  for (const wchar_t* cabinet : cabinets) {
    SCOPED_TRACE(Narrow(cabinet));
    ASSERT_TRUE(simulator::Reset());
    Serve(kDescriptorPath, cabinet);
    ServePackage(ORV_DEMO_SITE L"/safe_online/setup.exe");
    ForgetRun();
    ForgetSetup();
    const DWORD code = Run(L"/S /kept=yes");
    ExpectInstalled(code);
    const std::string log = Log();
    EXPECT_NE(log.find("configuration: no verified descriptor"), std::string::npos) << log;
    EXPECT_NE(log.find("install: package " + builtIn + " -> "), std::string::npos) << log;

    const Statistics statistics = Received();
    PairSet immediate = Union({kUntilDownload, kDownloadAndSetup});
    immediate.insert(Stat(kStatConfigWithoutDescriptor));
    EXPECT_EQ(statistics.immediate, immediate) << Describe(statistics);
    EXPECT_EQ(statistics.queued, kQueuedUntilInstallPage) << Describe(statistics);
    for (const std::string& target : statistics.targets) {
      if (target.find("&mid=") == std::string::npos) continue;
      EXPECT_NE(target.find("from=safebeta_new"), std::string::npos) << target;
    }

    const std::string arguments = SetupArguments();
    EXPECT_NE(arguments.find("/kept=yes"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("/S"), std::string::npos) << arguments;
    EXPECT_EQ(arguments.find("/Show"), std::string::npos) << arguments;
    RemoveInstalledClient();
  }
}

// Both package addresses answer errors. An installer carrying a valid
// package installs from it (the cloud asks for a newer version, so the
// download is tried first); without one, or with one changed after
// signing, the finish page shows 0x5001 and the exit code is 1.
TEST_F(DownloadRoad, WhenEveryAddressFailsOnlyAValidCarriedPackageInstalls) {
  struct Case {
    const wchar_t* installer;
    bool installs;
  };
  const Case cases[] = {
      {L"installer_carried_package.exe", true},
      {L"OrvEntInstaller.exe", false},
      {L"installer_carried_tampered.exe", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.installer));
    ASSERT_TRUE(simulator::Reset());
    Serve(kDescriptorPath, ORV_DEMO_SITE L"/Orvsafe_ent/setup.cab");
    ASSERT_TRUE(simulator::Route(std::wstring(L"path=") + kPackagePath +
                                 L"&file=" ORV_DEMO_SITE L"/safe_online/setup.exe&fault=500"));
    ASSERT_EQ(simulator::Get(
                  L"/__sim/forceupdate?answer_type=0&data=%7B%22daviziruver%22%3A%2299.0.0.0%22%7D")
                  .find("error"),
              std::string::npos);
    ForgetRun();
    ForgetSetup();
    const DWORD code = Run(L"/S", Installer(c.installer));
    // The descriptor's address and then the built-in one.
    EXPECT_GE(FileRequests(kPackagePath).size(), 2u);
    const Statistics statistics = Received();
    if (c.installs) {
      ExpectInstalled(code);
      EXPECT_NE(Log().find("the download failed; the carried package is used"), std::string::npos)
          << Log();
      EXPECT_NE(SetupArguments(), "");
      EXPECT_EQ(statistics.queued, kQueuedUntilInstallPage) << Describe(statistics);
      EXPECT_EQ(statistics.immediate, Union({kUntilDownload, kCarriedSetup}))
          << Describe(statistics);
    } else {
      ExpectFailedRun(code, "0x5001");
      EXPECT_EQ(statistics.queued, Queued({kReportInstallCannotGoOn})) << Describe(statistics);
      EXPECT_EQ(statistics.immediate, Union({kUntilDownload, kDownloadFailed}))
          << Describe(statistics);
    }
    RemoveInstalledClient();
  }
}

// A package transfer that sends its headers and then nothing (the site
// holds it longer than any limit): the direct transfer gives up after its
// 30 s, the engine gets no byte either, the retry from the built-in address
// neither, and once no new byte came for 90 s the download fails without
// further retry: 0x5001, exit code 1. On the real clock.
TEST_F(DownloadRoad, StalledDownloadFailsAfterNinetySecondsWithoutNewBytes) {
  ASSERT_TRUE(simulator::Route(
      std::wstring(L"path=") + kPackagePath +
      L"&file=" ORV_DEMO_SITE L"/safe_online/setup.exe&fault=stall&seconds=300&bytes=0"));
  const auto start = std::chrono::steady_clock::now();
  const DWORD code = RunFor(L"/S", kStalledRunLimitMs);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  ExpectFailedRun(code, "0x5001");
  const std::string log = Log();
  EXPECT_NE(log.find("install: no new bytes for 90 s"), std::string::npos) << log;
  EXPECT_NE(log.find("the download failed; once more from"), std::string::npos) << log;
  EXPECT_GE(elapsed, static_cast<long long>(kStallMs));
  // Directly (30 s at most), then by the engine over plain HTTP (30 s
  // without a byte), then directly again from the built-in address, during
  // which the 90 s run out; the engine may just have started once more.
  const std::vector<simulator::Request> package = FileRequests(kPackagePath);
  std::vector<bool> direct;
  for (const simulator::Request& r : package)
    direct.push_back(r.agent.find(kDirectAgent) != std::string::npos);
  ASSERT_GE(direct.size(), 3u) << log;
  ASSERT_LE(direct.size(), 4u) << log;
  EXPECT_EQ(std::vector<bool>(direct.begin(), direct.begin() + 3),
            (std::vector<bool>{true, false, true}));
  const Statistics statistics = Received();
  EXPECT_EQ(statistics.queued, Queued({kReportInstallCannotGoOn})) << Describe(statistics);
  EXPECT_EQ(statistics.immediate, Union({kUntilDownload, kDownloadFailed})) << Describe(statistics);
}

// A package with the right MD5 but without the maker's signature: the
// download task refuses it, from the descriptor's address and from the
// built-in one, so the setup is never started; the failure is reported as a
// download that could not be had (28), not as a refused setup (31), which
// only a file that passed the download's check could earn.
TEST_F(DownloadRoad, UnsignedPackageIsNeverStarted) {
  Serve(kDescriptorPath, ORV_DEMO_SITE L"/unsigned/setup.cab");
  ServePackage(ORV_DEMO_SITE L"/unsigned/setup.exe");
  const DWORD code = Run(L"/S");
  ExpectFailedRun(code, "0x5001");
  EXPECT_EQ(FileRequests(kPackagePath).size(), 2u);
  const Statistics statistics = Received();
  EXPECT_EQ(statistics.queued, Queued({kReportInstallCannotGoOn})) << Describe(statistics);
  // The whole file came, so the download passed 60 % on the way.
  const PairSet pastSixty = {Stat(kStatDownloadPast59), Event(kEventDownloadPast59)};
  EXPECT_EQ(statistics.immediate, Union({kUntilDownload, pastSixty, kDownloadFailed}))
      << Describe(statistics);
}

// An installer whose file name names a proxy ("[127.0.0.1-PORT]") on a
// machine without a direct connection: the descriptor and the package go
// through the simulator's proxy (never to the engine), the queued
// statistics are sent to the proxy, and the installation completes.
TEST_F(DownloadRoad, ProxyFromTheFileNameCarriesEveryTransfer) {
  const std::wstring named = temp_.File(L"OrvEntInstaller[127.0.0.1-" +
                                        std::to_wstring(endpoints::kTestProxyPort) + L"].exe");
  ASSERT_TRUE(CopyFileW(Installer().c_str(), named.c_str(), TRUE));
  CScopedEnvironment home(L"ORV_HOME_URL", kClosedHomePage);
  const DWORD code = Run(L"/S", named);
  ExpectInstalled(code);

  std::set<std::string> carried;
  for (const simulator::Request& r : simulator::Requests(L"proxy")) {
    EXPECT_EQ(r.status, 200) << r.method << " " << r.target;
    carried.insert(r.via);
  }
  const std::vector<simulator::Request> files = simulator::Requests(L"file");
  EXPECT_EQ(FilePaths(), (std::set<std::string>{Narrow(kDescriptorPath), Narrow(kPackagePath)}));
  for (const simulator::Request& r : files) {
    EXPECT_TRUE(carried.count(r.client)) << r.target << " came directly from " << r.client;
  }
  // The queued statistics are sent as proxy requests (the absolute address
  // as the target). Wine's WinINet hands such a request to a kept-alive
  // connection it already holds to the statistics server, so where it
  // arrives from tells nothing here; the immediate reports use the
  // system's settings and go directly.
  const std::string statsPage = Narrow(simulator::HttpBase()) + "/safe/instcomp.htm?";
  int queued = 0;
  for (const simulator::Request& r : simulator::Requests(L"stats")) {
    const bool isQueued = r.target.find("&mid=") != std::string::npos;
    queued += isQueued;
    EXPECT_EQ(r.target.rfind(statsPage, 0) == 0, isQueued) << r.target;
  }
  EXPECT_EQ(queued, static_cast<int>(kQueuedUntilInstallPage.size()));
}

}  // namespace
}  // namespace acceptance
