/*
 * Tests the setup side of the install task. BuildSetupParameters and NotifyWindowFromParameters
 * are checked on plain text, and PrepareSetupStart on a refused and an accepted product.
 * CInstallTask is then run on its worker, with InstallStatistics overridden by a
 * CRecordingStatistics to catch reports and a CPage observer to collect notifications in order.
 * Later groups check that CWindowNotifier delivers notifications as kMsgTaskNotify on the window's
 * own thread, that the watch's final WM_COPYDATA carries only zero bytes, that the installed
 * client is started with "/from=Installer", and what the watch's default limits are.
 */
#include "engine/InstallTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/FileSystem.h"
#include "config/Product.h"
#include "tests/support/ClientFolder.h"
#include "trust/FileDigest.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/RecordingStatistics.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Client fixtures under testing\client\files, found relative to the test binary.
std::wstring Double(const wchar_t* relative) {
  return testfiles::Beside(std::wstring(L"..\\..\\testing\\client\\files\\") + relative);
}

TEST(SetupParameters, SwitchesCredentialsAndTheFolderLast) {
  // A made-up handle whose number, 4242, is what /NOTIFYWND must carry in the text.
  const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(4242));
  // The folder is last and unquoted, after two blanks.
  EXPECT_EQ(BuildSetupParameters(L"/x=1", false, window, L"C:\\Program Files\\Orv Safe"),
            L"/S /Show /x=1 /NOTIFYWND=4242  /D=C:\\Program Files\\Orv Safe");
  // With silent set, only /Show is dropped from the text; /S stays first.
  EXPECT_EQ(BuildSetupParameters(L"/x=1", true, window, L"C:\\Program Files\\Orv Safe"),
            L"/S /x=1 /NOTIFYWND=4242  /D=C:\\Program Files\\Orv Safe");
  // A base text that holds /S keeps its first value; /Show goes when silent.
  EXPECT_EQ(BuildSetupParameters(L"/s=keep /Show=5 PID=1", true, window, L"D:\\x"),
            L"/s=keep PID=1 /NOTIFYWND=4242  /D=D:\\x");
  // Credentials, /runas and /admin never reach the setup.
  EXPECT_EQ(BuildSetupParameters(L"/USER=bob /PASSWORD=pw /domain=corp /runas /ADMIN=2 /k", false,
                                 window, L"D:\\x"),
            L"/k /S /Show /NOTIFYWND=4242  /D=D:\\x");
}

TEST(SetupParameters, NoCredentialSwitchInAnySpelling) {
  const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(7));
  const wchar_t* bases[] = {
      L"/PASSWORDENC=c2VjcmV0 /k",
      L"/passwordenc=c2VjcmV0 /k",
      L"/PasswordEnc=c2VjcmV0 /User=bob /Password=secret /Domain=corp /k",
      L"/k /user=bob /password=secret /domain=corp /passwordENC=c2VjcmV0",
      L"/k /log=C:\\logs\\run.log",  // the run log is the installer's own
      L"/LOG=x.log /k",
  };
  // Whatever the case or order of the credential and /log switches, only /k may be left, so all
  // six bases give the same text.
  for (const wchar_t* base : bases) {
    const std::wstring text = BuildSetupParameters(base, true, window, L"D:\\x");
    EXPECT_EQ(text, L"/k /S /NOTIFYWND=7  /D=D:\\x") << base;
  }
}

TEST(SetupParameters, EmptyBaseStartsFromTheProgramPath) {
  wchar_t own[MAX_PATH];
  // The path of this test binary, which an empty base is expected to put into the text.
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  const std::wstring text = BuildSetupParameters(L"", false, nullptr, L"D:\\x");
  EXPECT_NE(text.find(own), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"/S /Show"), std::wstring::npos) << text;
}

TEST(SetupParameters, NotifyWindowIsReadBack) {
  // The switch is found in lower case too; a text without it, or with no digits after "=", gives
  // nullptr.
  EXPECT_EQ(NotifyWindowFromParameters(L"/S /notifywnd=123  /D=C:\\a b"),
            reinterpret_cast<HWND>(static_cast<UINT_PTR>(123)));
  EXPECT_EQ(NotifyWindowFromParameters(L"/S /D=C:\\x"), nullptr);
  EXPECT_EQ(NotifyWindowFromParameters(L"/S /NOTIFYWND="), nullptr);
}

TEST(SetupStart, InstalledNewerClientRefuses) {
  CRecordingStatistics statistics;
  CScopedOverride<IInstallStatistics*> installed(InstallStatistics, &statistics);
  CProduct product;
  product.installed = 1;
  product.enterpriseVersion = L"99.0.0.0";
  std::wstring parameters;
  EXPECT_FALSE(PrepareSetupStart(product, Double(L"signed\\Orvsafe.exe"), nullptr, false, &parameters));
  EXPECT_EQ(product.Version, L"10.2.0.1500");  // the setup's file version
  EXPECT_EQ(product.refusalText, L"您安装的版本比现有版本低，无法正常安装");
  EXPECT_EQ(statistics.Lines(), (Lines{"event 132"}));

  // A lower installed version lets the start go on; blanks around SetupParam are not kept, and a
  // null window is written as /NOTIFYWND=0.
  product.enterpriseVersion = L"1.0.0.0";
  product.SetupParam = L" /x=1 ";
  product.installDirectory = L"C:\\Orv Dir";
  EXPECT_TRUE(PrepareSetupStart(product, Double(L"signed\\Orvsafe.exe"), nullptr, true, &parameters));
  EXPECT_EQ(parameters, L"/S /x=1 /NOTIFYWND=0  /D=C:\\Orv Dir");
}

// Records notifications from the install task's worker.
class CPage : public ITaskObserver {
 public:
  // Appends under the lock and wakes every waiter, so a WaitFor on another thread sees the new
  // count at once.
  void Notify(int code, int param) override {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({code, param});
    signal_.notify_all();
  }
  // Returns a copy of all events so far, whether the count was reached or the timeout passed; with
  // 0 ms it only looks.
  std::vector<std::pair<int, int>> WaitFor(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    signal_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  std::vector<std::pair<int, int>> events_;
};

// One setup fixture, whether to pass a digest that cannot match, the result VerifySetup must give,
// and the report lines the task must record.
struct VerifyCase {
  const wchar_t* setup;
  bool wrongMd5;
  CInstallTask::Verify verify;
  Lines reports;
};

TEST(InstallTask, VerificationFailuresEndWith8192Only) {
  const VerifyCase cases[] = {
      {L"signed\\missing.exe", false, CInstallTask::Verify::kMissing, {"event 124"}},
      {L"signed\\DaviZirU.tpi", false, CInstallTask::Verify::kNotAnImage, {"event 124"}},
      {L"unsigned\\Orvsafe.exe", false, CInstallTask::Verify::kSignatureRefused,
       {"report 31", "event 2000/17", "event 124"}},
      {L"signed\\Orvsafe.exe", true, CInstallTask::Verify::kChecksumMismatch, {"report 30", "event 124"}},
  };
  for (const auto& c : cases) {
    // Thirty-two hex digits that do not match the signed setup's digest; an empty string expects
    // no digest check.
    const std::wstring md5 = c.wrongMd5 ? L"0123456789ABCDEF0123456789ABCDEF" : L"";
    EXPECT_EQ(CInstallTask::VerifySetup(Double(c.setup), md5), c.verify) << c.setup;
    CRecordingStatistics statistics;
    // The override is set only after the direct VerifySetup call, so the expected lines come from
    // the task's worker alone.
    CScopedOverride<IInstallStatistics*> installed(InstallStatistics, &statistics);
    CPage page;
    CInstallTask task;
    task.SetSetupPath(Double(c.setup));
    task.SetExpectedMd5(md5);
    task.SetObserver(&page);
    ASSERT_TRUE(task.Start());
    // Waits for the first notification before the quiet period, so the check that follows is about
    // what came after it.
    page.WaitFor(1, 10s);
    testwait::Quiet(200);  // nothing may follow: never 8195
    // A count of 2 with no wait returns at once; a second event would show up as a longer list
    // here.
    EXPECT_EQ(page.WaitFor(2, 0ms), (std::vector<std::pair<int, int>>{{kNotifySetupFailed, 100}}))
        << c.setup;
    EXPECT_EQ(statistics.Lines(), c.reports) << c.setup;
  }
}

// A verified setup that the system does not start (Wine starts any image,
// so the start is replaced): report 34, then 8192 with 100 and 8195.
TEST(InstallTask, SetupThatCannotStartEndsWith8192And8195) {
  CRecordingStatistics statistics;
  CScopedOverride<IInstallStatistics*> installed(InstallStatistics, &statistics);
  SetupWatchSettings watch;
  watch.appearLimitMs = 1000;
  watch.pollMs = 100;
  watch.offerFirstAid = [] {};
  std::atomic<int> starts{0};
  // Replaces the system start with one that fails with ERROR_ACCESS_DENIED and counts its calls.
  watch.start = [&](const std::wstring&, const std::wstring&) -> HANDLE {
    ++starts;
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  };
  CPage page;
  CInstallTask task;
  task.SetSetupPath(Double(L"signed\\Orvsafe.exe"));
  task.SetParameters(L"/S");
  task.SetWatchSettings(watch);
  task.SetObserver(&page);
  ASSERT_TRUE(task.Start());
  EXPECT_EQ(page.WaitFor(2, 10s),
            (std::vector<std::pair<int, int>>{{kNotifySetupFailed, 100}, {kNotifySetupNotStarted, 0}}));
  EXPECT_EQ(statistics.Lines(), (Lines{"event 125", "event 2000/16", "report 34"}));
  // Exactly one start attempt, so a failed start is not tried again.
  EXPECT_EQ(starts, 1);
}

// A legacy-signed (kind 3) setup is refused at launch quietly: not
// started, no damaged-file message, the process goes on.
TEST(SetupLaunch, LegacySignedSetupIsNotStarted) {
  CRecordingStatistics statistics;
  CScopedOverride<IInstallStatistics*> installed(InstallStatistics, &statistics);
  const std::wstring legacy = Double(L"legacy_Orvver.dll");
  // Asserts the fixture is there, so a refusal here cannot come from a missing file.
  ASSERT_TRUE(FileExists(legacy));
  SetupWatchSettings watch;
  watch.appearLimitMs = 1000;
  watch.pollMs = 100;
  watch.offerFirstAid = [] {};
  // With no hold given, the launch must still refuse the legacy-signed file before it is started.
  EXPECT_FALSE(LaunchAndWatchSetup(legacy, L"/S", watch, nullptr));
  EXPECT_EQ(statistics.Lines(), (Lines{"event 125", "event 2000/16"}));
}

TEST(InstallTask, SetupWithoutItsMutexLeadsToTheFirstAidOffer) {
  std::atomic<int> offers{0};
  SetupWatchSettings watch;
  watch.appearLimitMs = 2000;
  watch.pollMs = 200;
  // Counts offers, so the test can see that exactly one is made.
  watch.offerFirstAid = [&] { ++offers; };
  CPage page;
  CInstallTask task;
  task.SetSetupPath(Double(L"signed\\Orvsafe.exe"));  // ends at once, never makes the mutex
  task.SetParameters(L"/S");
  task.SetWatchSettings(watch);
  task.SetObserver(&page);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(task.Start());
  EXPECT_TRUE(testwait::Until([&] { return offers != 0; }, 10000));
  EXPECT_EQ(offers, 1);
  // The offer must come only after the 2000 ms appear limit, with 100 ms slack for timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
  EXPECT_TRUE(page.WaitFor(1, 200ms).empty());  // a started setup sends no notification
}

TEST(InstallTask, DetachStopsEveryNotification) {
  CPage page;
  {
    CInstallTask task;
    task.SetSetupPath(Double(L"signed\\missing.exe"));
    task.SetObserver(&page);
    // Detached before Start, so notifications are cut off from the first one, even though the
    // worker outlives the task object.
    task.Detach();
    ASSERT_TRUE(task.Start());
  }  // the task is gone; its worker runs on with its own state
  EXPECT_TRUE(page.WaitFor(1, 1s).empty());
}

}  // namespace

namespace {

// Written only from ReceiverProc, which runs on the thread that pumps messages.
std::vector<std::pair<WPARAM, LPARAM>> gReceived;
DWORD gReceiverThread = 0;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgTaskNotify) {
    EXPECT_EQ(GetCurrentThreadId(), gReceiverThread);  // delivered on the window's thread
    gReceived.push_back({wParam, lParam});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(TaskNotifications, ArriveAsMessage2025OnTheWindowsThread) {
  // The task reports through CWindowNotifier, and PumpMessagesUntil runs this thread's message
  // loop, so arrival shows the message crossed from the worker's thread.
  HWND window = CreateMessageWindow(L"OrvTaskReceiver", ReceiverProc);
  ASSERT_NE(window, nullptr);
  gReceiverThread = GetCurrentThreadId();
  gReceived.clear();
  CWindowNotifier notifier(window);
  CInstallTask task;
  task.SetSetupPath(Double(L"signed\\missing.exe"));
  task.SetObserver(&notifier);
  ASSERT_TRUE(task.Start());
  PumpMessagesUntil([] { return !gReceived.empty(); }, 10000);
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].first, static_cast<WPARAM>(kNotifySetupFailed));
  EXPECT_EQ(gReceived[0].second, 100);
  DestroyWindow(window);
}

}  // namespace

namespace {

TEST(InstalledClient, IsStartedWithFromInstaller) {
  testfiles::CTempFolder temp;
  const std::wstring marker = temp.File(L"client.txt");
  // The client double writes the command line it was given to the file named by this variable.
  CScopedEnvironment markerVariable(L"ORV_DOUBLE_MARKER", marker);
  CClientFolder client;
  client.Add(L"Orvsafe.exe");
  client.Register();
  LaunchInstalledClient();
  std::string seen;
  // Polls until the marker exists, can be read and holds text; a read that throws counts as not
  // ready yet.
  testwait::Until([&] {
    if (GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    try {
      const auto bytes = testfiles::Read(marker);
      seen.assign(bytes.begin(), bytes.end());
    } catch (const std::runtime_error&) {
      return false;  // the client still has it open for writing
    }
    return !seen.empty();
  }, 10000);
  EXPECT_EQ(seen, "/from=Installer");
}

// Filled by CopyDataProc, one entry per WM_COPYDATA, in arrival order.
std::vector<size_t> gZeroSizes;
std::vector<ULONG_PTR> gCodes;

// Keeps each WM_COPYDATA's code and, when all its bytes are zero, its size.
LRESULT CALLBACK CopyDataProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  gCodes.push_back(data->dwData);
  const auto* bytes = static_cast<const BYTE*>(data->lpData);
  // all_of over cbData bytes; an empty payload counts as all zero and records a size of 0.
  const bool zeros = std::all_of(bytes, bytes + data->cbData, [](BYTE b) { return b == 0; });
  gZeroSizes.push_back(zeros ? data->cbData : 0);
  return TRUE;
}

TEST(SetupWatch, FinalMessageCarries1044ZeroBytes) {
  auto& codes = gCodes;
  auto& sizes = gZeroSizes;
  HWND window = CreateMessageWindow(L"OrvSetupReceiver", CopyDataProc);
  ASSERT_NE(window, nullptr);
  SetupWatchSettings watch;
  watch.appearLimitMs = 500;
  watch.pollMs = 100;
  watch.offerFirstAid = [] {};
  // Carries this window's handle in /NOTIFYWND, so WM_COPYDATA from the launch is sent here.
  const std::wstring parameters = BuildSetupParameters(L"", true, window, L"C:\\x");
  std::atomic<bool> done{false};
  // LaunchAndWatchSetup runs on a worker because a sent WM_COPYDATA is handled only while this
  // thread pumps messages; waiting for it here instead would block.
  std::thread worker([&] {
    EXPECT_TRUE(LaunchAndWatchSetup(Double(L"signed\\Orvsafe.exe"), parameters, watch));
    done = true;
  });
  PumpMessagesUntil([&] { return done.load(); }, 60000);
  worker.join();
  // Exactly one WM_COPYDATA arrives: kSetupFinished, with 1044 bytes that are all zero.
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], static_cast<ULONG_PTR>(kSetupFinished));
  EXPECT_EQ(sizes[0], 1044u);
  DestroyWindow(window);
}

}  // namespace

namespace {

TEST(SetupWatch, DefaultLimits) {
  const SetupWatchSettings watch;
  // The watch polls once a second unless a test sets pollMs.
  EXPECT_EQ(watch.pollMs, 1000u);
  EXPECT_EQ(watch.appearLimitMs, 10000u);    // the first-aid offer after 10 s
  EXPECT_EQ(watch.runLimitMs, 3000000u);     // 50 minutes
}

}  // namespace
