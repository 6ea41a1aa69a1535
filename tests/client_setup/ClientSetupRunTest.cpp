// Runs of the demo client setup that succeed, watched the way the installer
// watches them: reports, install mutex, window, files and registry.
#include <gtest/gtest.h>

#include <thread>

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "tests/client_setup/SetupScene.h"

namespace {

// True for an empty list as well.
bool AllHeldTheMutex(const std::vector<SetupReport>& reports) {
  for (const SetupReport& report : reports) {
    if (!report.mutexHeld) return false;
  }
  return true;
}

TEST(ClientSetupRun, RealisticRunInstallsTheClientAndReportsInOrder) {
  CSetupScene scene;
  // /Show and an unknown switch may not change the report sequence.
  const SetupProcessResult result = scene.Run(L"/S /Show /channel=ent");
  ASSERT_TRUE(result.started);
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(scene.Reports(), SuccessReports());
  // Each report is sent while the setup waits, so it still holds the mutex.
  EXPECT_TRUE(AllHeldTheMutex(scene.RawReports()));
  // Once the setup has ended, no handle may keep the mutex alive.
  EXPECT_FALSE(InstallMutexExists());
  ExpectClientInstalled(scene.Folder());
}

// The last case has no /S, and a setup that is not silent shows its window.
TEST(ClientSetupRun, SlowRunShowsItsWindowOnlyWhenAskedAndHoldsTheMutexThroughout) {
  const struct {
    const wchar_t* switches;
    bool window;
  } cases[] = {
      {L"/S /TestStepDelay=200", false},
      {L"/S /Show /TestStepDelay=200", true},
      {L"/S /Show=0 /TestStepDelay=200", false},
      {L"/TestStepDelay=200", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.switches)));
    CSetupScene scene;
    const SetupProcessResult result = scene.Run(c.switches);
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0u);
    // Five steps of 200 ms each set the lower bound, 1000 ms.
    EXPECT_GE(result.elapsedMs, 5u * 200u);
    EXPECT_TRUE(result.mutexSeen);
    EXPECT_EQ(result.windowSeen, c.window);
    EXPECT_EQ(scene.Reports(), SuccessReports());
    EXPECT_FALSE(InstallMutexExists());
    ExpectClientInstalled(scene.Folder());
  }
}

TEST(ClientSetupRun, RunsAgainOverAnInstalledClient) {
  CSetupScene scene;
  ASSERT_EQ(scene.Run(L"/S").exitCode, 0u);
  const std::wstring program = scene.Folder() + L"\\Orvsafe.exe";
  // A read-only program with other content stands in the way; ExpectClientInstalled then shows
  // that it was replaced by the signed copy.
  testfiles::Write(program, {'o', 'l', 'd'});
  SetFileAttributesW(program.c_str(), FILE_ATTRIBUTE_READONLY);

  const SetupProcessResult again = scene.Run(L"/S");
  EXPECT_EQ(again.exitCode, 0u);
  EXPECT_EQ(scene.Reports(), SuccessReports());
  ExpectClientInstalled(scene.Folder());
}

// An upgrade while the old client's files are in use: the installer keeps
// the old version library loaded, and the client program may still run.
TEST(ClientSetupRun, ReplacesClientFilesThatAreInUse) {
  CSetupScene scene;
  ASSERT_EQ(scene.Run(L"/S").exitCode, 0u);
  const std::wstring library = scene.Folder() + L"\\Orvver.dll";
  // DONT_RESOLVE_DLL_REFERENCES maps the library without resolving its imports, which keeps the
  // file in use.
  const HMODULE loaded = LoadLibraryExW(library.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(loaded, nullptr);
  const std::wstring program = scene.Folder() + L"\\Orvsafe.exe";
  // The open handle shares read and delete but not write, as a running program's image would.
  CHandle running(CreateFileW(program.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(running.Valid());

  const SetupProcessResult again = scene.Run(L"/S");
  EXPECT_EQ(again.exitCode, 0u);
  EXPECT_EQ(scene.Reports(), SuccessReports());
  ExpectClientInstalled(scene.Folder());
  // The library is freed only after the checks, so it stayed loaded during the whole second run.
  FreeLibrary(loaded);
}

TEST(ClientSetupRun, HangHoldsTheMutexBeforeTheFirstReportThenCarriesOn) {
  CSetupScene scene;
  bool heldBeforeReports = false;
  // The flag is set only when a poll sees the mutex before any report has arrived; /TestHang=2
  // should keep elapsed time at 2000 ms or more.
  const SetupProcessResult result = scene.Run(L"/S /TestHang=2", 30000, [&] {
    if (scene.RawReports().empty() && InstallMutexExists()) heldBeforeReports = true;
  });
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_GE(result.elapsedMs, 2000u);
  EXPECT_TRUE(heldBeforeReports);
  EXPECT_EQ(scene.Reports(), SuccessReports());
  ExpectClientInstalled(scene.Folder());
}

// A receiver window on a thread that stops dispatching messages.
class CStuckReceiver {
 public:
  // The worker thread creates the receiver window and signals ready, then blocks without
  // dispatching messages, so messages sent to the window are never answered. If ready is not
  // signalled within 10 s, window_ stays null and the test's assertion fails.
  CStuckReceiver()
      : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] {
      CSetupReceiver receiver;
      window_ = receiver.Window();
      SetEvent(ready_.Get());
      WaitForSingleObject(release_.Get(), 120000);
    });
    WaitForSingleObject(ready_.Get(), 10000);
  }
  ~CStuckReceiver() {
    // The worker is released first; otherwise join would wait out the 120-second block.
    SetEvent(release_.Get());
    thread_.join();
  }
  CStuckReceiver(const CStuckReceiver&) = delete;
  CStuckReceiver& operator=(const CStuckReceiver&) = delete;
  HWND Window() const { return window_; }

 private:
  CHandle ready_;
  CHandle release_;
  HWND window_ = nullptr;
  std::thread thread_;
};

TEST(ClientSetupRun, ReceiverThatIsGoneOrStuckCannotHoldTheSetupUp) {
  HWND gone = nullptr;
  {
    // The receiver is destroyed when the block ends, so gone holds the handle of a destroyed
    // window.
    CSetupReceiver receiver;
    gone = receiver.Window();
  }
  CStuckReceiver stuck;
  ASSERT_NE(stuck.Window(), nullptr);
  for (HWND window : {gone, stuck.Window()}) {
    testfiles::CTempFolder temp;
    // Each run writes App Paths, so every iteration restores the registry through its own guard.
    CAppPathGuard appPath;
    const std::wstring folder = temp.Path() + L"\\Orv Client";
    const SetupProcessResult result = RunClientSetup(SetupArguments(L"/S", window, folder), 30000);
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0u);
    // Eight reports of at most one second each.
    EXPECT_LT(result.elapsedMs, 8u * 1000u + 5000u);
    ExpectClientInstalled(folder);
  }
}

}  // namespace
