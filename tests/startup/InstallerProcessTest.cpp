// Runs the built installer as a process and reads what it leaves behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Endpoints.h"
#include "resources/ControlIds.h"
#include "common/Handle.h"
#include "resources/Codes.h"
#include "tests/acceptance/AcceptanceRun.h"
#include "tests/support/Leftovers.h"
#include "tests/support/ClientFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

std::wstring FolderOfThisTest() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  return text.substr(0, text.find_last_of(L'\\'));
}

std::wstring InstallerPath() { return FolderOfThisTest() + L"\\..\\" ORV_INSTALLER_EXE_NAME; }

// A test variant of the installer, beside the test program.
std::wstring VariantPath(const wchar_t* name) { return FolderOfThisTest() + L"\\" + name; }

// Starts |program| (the real installer unless a variant is named) with
// |arguments| and ORV_STARTUP_TRACE set, waits, and returns its exit code.
DWORD RunInstaller(const std::wstring& arguments, const std::wstring& tracePath,
                   const std::wstring& program = InstallerPath()) {
  CScopedEnvironment trace(L"ORV_STARTUP_TRACE", tracePath);
  return childprocess::Run(L"\"" + program + L"\" " + arguments, 60000);
}

// What a run that showed the installer's message box left.
struct BoxRun {
  DWORD exitCode = 0xDEAD;
  bool boxShown = false;
  std::wstring boxText;  // the box's static texts
  DWORD answeredTick = 0;  // when the box was first answered
  DWORD endedTick = 0;     // when the process had ended (or was given up)
};

// Starts |program| with |arguments| (tracing into |tracePath|), answers its
// message box (caption string 128) with |answer| and waits for its end.
BoxRun RunAnsweringBox(const std::wstring& program, const std::wstring& arguments,
                       const std::wstring& tracePath, WPARAM answer) {
  BoxRun run;
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  BOOL started = FALSE;
  {
    CScopedEnvironment trace(L"ORV_STARTUP_TRACE", tracePath);
    started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi);
  }
  if (!started) return run;
  CHandle process(pi.hProcess), thread(pi.hThread);
  testwait::Until([&] {
    if (WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT) return true;
    HWND box = FindWindowW(L"#32770", L"Orv企业安全云-安装");
    if (!box) return false;
    run.boxShown = true;
    wchar_t buffer[256] = {};
    for (HWND child = nullptr; (child = FindWindowExW(box, child, L"Static", nullptr)) != nullptr;) {
      GetWindowTextW(child, buffer, 256);
      run.boxText += buffer;
    }
    if (run.answeredTick == 0) run.answeredTick = GetTickCount();
    PostMessageW(box, WM_COMMAND, answer, 0);
    return false;
  }, 10000);
  if (WaitForSingleObject(process.Get(), 10000) != WAIT_OBJECT_0) TerminateProcess(process.Get(), 0xDEAD);
  run.endedTick = GetTickCount();
  GetExitCodeProcess(process.Get(), &run.exitCode);
  return run;
}

// The statistics requests recorded so far, once there are |count| of them
// (or after five seconds).
std::vector<std::string> WaitForStats(size_t count) {
  std::vector<std::string> targets;
  testwait::Until([&] { return (targets = simulator::StatTargets()).size() >= count; }, 5000);
  return targets;
}

// The statistics of a run that ended early: |queued| in order and
// |immediate| as (soft, status) pairs, nothing else.
void ExpectExactStatistics(const std::vector<int>& queued,
                           const std::multiset<std::pair<int, int>>& immediate) {
  const acceptance::Statistics received = acceptance::Settled();
  EXPECT_EQ(received.queued, queued) << acceptance::Describe(received);
  EXPECT_EQ(received.immediate, immediate) << acceptance::Describe(received);
}

bool AnyContains(const std::vector<std::string>& targets, const char* text) {
  for (const std::string& t : targets) {
    if (t.find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> ReadLines(const std::wstring& path) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           0, nullptr));
  std::string text(64 * 1024, '\0');
  DWORD read = 0;
  if (!file.Valid() || !ReadFile(file.Get(), &text[0], static_cast<DWORD>(text.size()), &read,
                                 nullptr)) {
    return {};
  }
  text.resize(read);
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(InstallerProcess, SilentRunWalksTheStartUpStepsAndExitsWithOne) {
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  EXPECT_EQ(RunInstaller(L"/S", trace), 1u);
  const std::vector<std::string> expected = {
      "1-locale", "2-parse", "3-elevation", "4-single-instance", "5-ui-thread", "6-os-check",
      "7-init-application", "8-product-facts", "9-enterprise-short-cut", "10-start-services",
      "11-temp-folder", "12-download-addresses", "13-engine", "14-report-started",
      "15-unpack-ui", "16-installed-client", "17-parent-process", "18-theme", "19-main-dialog",
      "20-mutexes", "20-module", "20-com", "20-statistics", "20-feature-images", "20-graphics",
      "20-firewall"};
  EXPECT_EQ(ReadLines(trace), expected);
}

// The run log an administrator asks for: every step and decision, the exit
// code, and never a password.
TEST(InstallerProcess, RunLogHoldsTheStepsAndNoPassword) {
  testfiles::CTempFolder temp;
  const std::wstring log = temp.File(L"run.log");
  const std::wstring trace = temp.File(L"trace.txt");
  EXPECT_EQ(RunInstaller(L"/S /PASSWORD=Secret123 /log=\"" + log + L"\"", trace), 1u);
  std::string text;
  for (const std::string& line : ReadLines(log)) text += line + "\n";
  for (const char* expected :
       {"step: 3-elevation", "step: 19-main-dialog", "step: 20-firewall", "/PASSWORD=***",
        ": allowed", "statistics: event 100", "exit: exit code 1"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
  EXPECT_EQ(text.find("Secret123"), std::string::npos) << text;
}

// The string table and version resource as another program reads them.
class InstallerResources : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(InstallerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }
  std::wstring String(UINT id) const {
    wchar_t text[512] = {};
    LoadStringW(module_, id, text, 512);
    return text;
  }
  HMODULE module_ = nullptr;
};

TEST_F(InstallerResources, ConfigurationStrings) {
  EXPECT_EQ(String(128), L"Orv企业安全云-安装");
  EXPECT_EQ(String(167), L"Orv企业安全云");
  EXPECT_EQ(String(175), L"Orv企业安全云-安装");
  EXPECT_EQ(String(176), L"safebeta_new");
  const std::wstring package =
      std::wstring(L"https://") + endpoints::kDownloadHost + L"/safe_online/setup.exe";
  EXPECT_EQ(String(143), package);
  EXPECT_EQ(String(148), package);
  EXPECT_EQ(String(155),
            std::wstring(L"https://") + endpoints::kPackageHost + L"/Orvsafe_ent/setup.cab");
}

TEST_F(InstallerResources, FileVersionAndIcon) {
  const std::wstring path = InstallerPath();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length));
  EXPECT_EQ(HIWORD(info->dwFileVersionMS), 1);
  wchar_t* name = nullptr;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\080404b0\\ProductName",
                             reinterpret_cast<void**>(&name), &length));
  EXPECT_STREQ(name, L"Orv企业安全云");
  EXPECT_NE(FindResourceW(module_, MAKEINTRESOURCEW(128), RT_GROUP_ICON), nullptr);
}

}  // namespace

namespace {

TEST(InstallerProcess, NormalStartReportsItsStartAndParent) {
  ASSERT_TRUE(simulator::Reset());
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  EXPECT_EQ(RunInstaller(L"/S", trace), 1u);
  const std::vector<std::string> targets = WaitForStats(2);
  bool started = false, parent = false;
  for (const std::string& t : targets) {
    started |= t.find("soft=1000&status=100&") != std::string::npos;
    parent |= t.find("soft=1000&status=127&") != std::string::npos &&
              t.find("&parent=startup_tests.exe&") != std::string::npos;
    // Immediate reports carry the machine id as "m", queued ones as "mid".
    const std::regex mid("[?&](m|mid)=[0-9a-f]{32}&");
    EXPECT_TRUE(std::regex_search(t, mid)) << t;
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(parent);
}

}  // namespace

namespace {

// Wine shows one program the version of Windows 2000 through AppDefaults.
class CWindows2000For {
 public:
  explicit CWindows2000For(const std::wstring& exeName)
      : key_(L"Software\\Wine\\AppDefaults\\" + exeName) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
      const wchar_t value[] = L"win2k";
      RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
      RegCloseKey(key);
    }
  }
  ~CWindows2000For() { RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str()); }

 private:
  std::wstring key_;
};

TEST(InstallerProcess, Windows2000IsRefusedWithTheSystemBox) {
  ASSERT_TRUE(simulator::Reset());
  CWindows2000For win2k(ORV_INSTALLER_EXE_NAME);
  const CLeftoverWatch leftovers;
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  const BoxRun run = RunAnsweringBox(InstallerPath(), L"", trace, IDCANCEL);  // no compatible build
  EXPECT_TRUE(run.boxShown);
  EXPECT_EQ(run.exitCode, 1u);
  const std::vector<std::string> steps = ReadLines(trace);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), "6-os-check");  // nothing after the refusal, no teardown
  ExpectExactStatistics({}, {});
  EXPECT_FALSE(leftovers.FirewallTouched());  // refused before the rule is added
  EXPECT_EQ(leftovers.Describe(), "");
}

}  // namespace

namespace {

// The UI library's exit question: another window of the main window's class
// over it. "放弃安装" sits at (222, 164) of its form below the 30-pixel
// caption, 100 x 32.
HWND QuestionBox(HWND main) {
  for (HWND box = nullptr; (box = FindWindowExW(nullptr, box, L"QOrvInstallerMainWnd", nullptr));) {
    if (box != main && IsWindowVisible(box)) return box;
  }
  return nullptr;
}

void ClickAt(HWND window, POINT at) {
  const HWND target = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
  POINT local = at;
  MapWindowPoints(window, target, &local, 1);
  const LPARAM where = MAKELPARAM(local.x, local.y);
  PostMessageW(target, WM_MOUSEMOVE, 0, where);
  PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(target, WM_LBUTTONUP, 0, where);
}

void AnswerGiveUp(HWND main) {
  // The skinned message box stands in when the UI library has no skin.
  if (const HWND box = FindWindowW(L"#32770", L"Orv企业安全云-安装")) {
    PostMessageW(box, WM_COMMAND, IDC_BOX_CANCEL, 0);
    return;
  }
  if (const HWND box = QuestionBox(main)) ClickAt(box, {222 + 50, 30 + 164 + 16});
}

TEST(InstallerProcess, SecondStartHandsOverToTheVisibleFirstAndExits) {
  std::wstring commandLine = L"\"" + InstallerPath() + L"\"";
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  CHandle first(pi.hProcess), firstThread(pi.hThread);
  // The window is made before it is shown: wait (with a deadline) until it
  // is visible.
  HWND window = nullptr;
  testwait::Until([&] {
    window = FindWindowW(L"QOrvInstallerMainWnd", nullptr);
    return window && IsWindowVisible(window);
  }, 10000);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(IsWindowVisible(window));

  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  EXPECT_EQ(RunInstaller(L"", trace), 1u);
  const std::vector<std::string> steps = ReadLines(trace);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), "4-single-instance");  // handed over, nothing else
  EXPECT_EQ(WaitForSingleObject(first.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));  // still running

  // Closing from the start page asks first; giving up ends the installer.
  PostMessageW(window, WM_CLOSE, 0, 0);
  testwait::Until([&] {
    if (WaitForSingleObject(first.Get(), 0) != WAIT_TIMEOUT) return true;
    AnswerGiveUp(window);
    return false;
  }, 20000);
  ASSERT_EQ(WaitForSingleObject(first.Get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  GetExitCodeProcess(first.Get(), &code);
  EXPECT_EQ(code, 1u);
}

}  // namespace

namespace {

TEST(InstallerProcess, SilentEnterpriseShortCutEndsWithoutWindowOrStatistics) {
  ASSERT_TRUE(simulator::Reset());
  CClientFolder client;
  client.AddEnterpriseClient();
  client.Register();
  const CLeftoverWatch leftovers;
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  EXPECT_EQ(RunInstaller(L"/S /corp=1", trace), 1u);
  const std::vector<std::string> steps = ReadLines(trace);
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[steps.size() - 2], "9-enterprise-short-cut");
  EXPECT_EQ(steps.back(), "exit-firewall");
  testwait::Quiet(500);  // no report may follow
  ExpectExactStatistics({}, {});
  EXPECT_TRUE(leftovers.FirewallTouched());
  EXPECT_EQ(leftovers.Describe(), "");  // the rule taken away again
}

}  // namespace

namespace {

TEST(InstallerProcess, TerminalManagementProductIsNotInstalledOver) {
  ASSERT_TRUE(simulator::Reset());
  CClientFolder client;
  client.AddEnterpriseClient();
  client.Add(L"hipsver.dll");
  client.Add(L"Orvcactus.tpi", true, L"wardcore\\Orvcactus.tpi");
  client.Register();
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  EXPECT_EQ(RunInstaller(L"/S", trace), 1u);
  const std::vector<std::string> steps = ReadLines(trace);
  ASSERT_FALSE(steps.empty());
  EXPECT_NE(std::find(steps.begin(), steps.end(), "16-installed-client"), steps.end());
  EXPECT_EQ(std::find(steps.begin(), steps.end(), "17-parent-process"), steps.end());
  EXPECT_EQ(steps.back(), "exit-firewall");
  EXPECT_TRUE(
      testwait::Until([] { return AnyContains(simulator::StatTargets(), "status=134&"); }, 5000));
}

TEST(InstallerProcess, InstalledClientIsReportedAtStart) {
  ASSERT_TRUE(simulator::Reset());
  CClientFolder client;
  client.AddEnterpriseClient();
  client.Register();
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  EXPECT_EQ(RunInstaller(L"/S", trace), 1u);
  EXPECT_TRUE(testwait::Until(  // no tray running
      [] { return AnyContains(simulator::StatTargets(), "soft=2000&status=19&"); }, 5000));
}

}  // namespace

namespace {

TEST(InstallerVariants, ForeignDownloadAddressIsRefusedWithReport24) {
  ASSERT_TRUE(simulator::Reset());
  const CLeftoverWatch leftovers;
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  EXPECT_EQ(RunInstaller(L"/S", trace, VariantPath(L"installer_foreign_url.exe")), 1u);
  const std::vector<std::string> steps = ReadLines(trace);
  ASSERT_FALSE(steps.empty());
  EXPECT_NE(std::find(steps.begin(), steps.end(), "12-download-addresses"), steps.end());
  EXPECT_EQ(std::find(steps.begin(), steps.end(), "13-engine"), steps.end());
  ExpectExactStatistics({kReportForeignDownloadUrl}, {});
  EXPECT_TRUE(leftovers.FirewallTouched());
  EXPECT_EQ(leftovers.Describe(), "");
}

TEST(InstallerVariants, EngineThatCannotLoadStopsBeforeTheStartedReport) {
  ASSERT_TRUE(simulator::Reset());
  const CLeftoverWatch leftovers;
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  const BoxRun run =
      RunAnsweringBox(VariantPath(L"installer_no_engine.exe"), L"/S", trace, IDOK);
  EXPECT_EQ(run.exitCode, 1u);
  // Shown even when silent.
  EXPECT_NE(run.boxText.find(L"加载网络模块失败，无法继续安装。"), std::wstring::npos);
  const std::vector<std::string> steps = ReadLines(trace);
  EXPECT_EQ(std::find(steps.begin(), steps.end(), "14-report-started"), steps.end());
  ExpectExactStatistics({kReportEngineFailed}, {{kSoftStartPage, kEventEngineFailed}});
  EXPECT_TRUE(leftovers.FirewallTouched());
  EXPECT_EQ(leftovers.Describe(), "");
}

// A statistics host that takes requests and never answers holds the end of
// the run once for the queued reporter (5000 ms) and once for the immediate
// reports (3000 ms), and no longer: nothing waits a second time, and the
// process ends with the senders still blocked.
DWORD ExitAfterTheEngineBox() {
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"trace.txt");
  const BoxRun run =
      RunAnsweringBox(VariantPath(L"installer_no_engine.exe"), L"/S", trace, IDOK);
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_TRUE(run.boxShown);
  return run.endedTick - run.answeredTick;
}

TEST(InstallerVariants, StalledStatisticsHostHoldsTheExitAtMostEightSeconds) {
  ASSERT_TRUE(simulator::Reset());
  const DWORD answeringMs = ExitAfterTheEngineBox();  // the rest of the end, host answering
  ASSERT_TRUE(simulator::Reset());
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/safe/instcomp.htm&fault=stall&seconds=60"), "");
  const DWORD stalledMs = ExitAfterTheEngineBox();
  std::printf("exit after the box: %lu ms with the host answering, %lu ms with it stalled\n",
              static_cast<unsigned long>(answeringMs), static_cast<unsigned long>(stalledMs));
  EXPECT_LE(stalledMs, answeringMs + 8500u)
      << "5000 ms for the queued reports, 3000 ms for the immediate ones";
  // Both senders were blocked on the host while the process ended.
  const std::vector<std::string> stats = WaitForStats(2);
  EXPECT_TRUE(AnyContains(stats, "soft=1000&status=101&"));
  EXPECT_TRUE(AnyContains(stats, "soft=20220925&status=25&"));
  ASSERT_TRUE(simulator::Reset());
}

}  // namespace
