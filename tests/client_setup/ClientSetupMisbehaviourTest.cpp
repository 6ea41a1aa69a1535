// The demo client setup's misbehaviour switches and refusals, as the
// installer sees them.
#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "tests/client_setup/SetupScene.h"
#include "tests/support/ScopedOverrides.h"

namespace {

// What a run leaves at the scene's folder: nothing, just the folder, or the whole installed
// client.
enum class Left { kNothing, kEmptyFolder, kClient };

// One progress report per percent; Progress({0, 20}) gives "copydata 0x0E15 0" and "copydata
// 0x0E15 20".
std::vector<std::string> Progress(std::initializer_list<int> percents) {
  std::vector<std::string> reports;
  for (int percent : percents) reports.push_back("copydata 0x0E15 " + std::to_string(percent));
  return reports;
}

std::vector<std::string> Then(std::vector<std::string> reports, const std::string& last) {
  reports.push_back(last);
  return reports;
}

// For kNothing and kEmptyFolder, the folder must exist only in the kEmptyFolder case, and no
// client file or App Paths value may remain.
void ExpectLeft(Left left, const std::wstring& folder) {
  if (left == Left::kClient) {
    ExpectClientInstalled(folder);
    return;
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  EXPECT_EQ(attributes != INVALID_FILE_ATTRIBUTES, left == Left::kEmptyFolder);
  ExpectClientAbsent(folder);
}

TEST(ClientSetupMisbehaviour, EachSwitchBehavesAsDocumented) {
  const std::vector<std::string> success = SuccessReports();
  // The successful sequence without its final report.
  const std::vector<std::string> noEnd(success.begin(), success.end() - 1);
  // With /TestMessages the reports arrive as posted messages, nine of them, all recorded with the
  // "posted" prefix.
  const std::vector<std::string> posted = {
      "posted 0x0E10 0",   "posted 0x0E15 0",  "posted 0x0E15 20",
      "posted 0x0E15 40",  "posted 0x0E15 60", "posted 0x0E15 80",
      "posted 0x0E15 100", "posted 0x0E16 0",  "posted 0x0E17 0"};
  const struct {
    const char* name;
    const wchar_t* switches;
    const wchar_t* environment;  // ORV_CLIENT_SETUP_SWITCHES
    DWORD exitCode;
    std::vector<std::string> reports;
    Left left;
  } cases[] = {
      {"no mutex", L"/S /TestNoMutex", nullptr, 0, {}, Left::kNothing},
      {"crash", L"/S /TestCrash", nullptr, 0xC0000005, Progress({0, 20}), Left::kEmptyFolder},
      {"failure", L"/S /TestFail", nullptr, 2, Then(Progress({0, 20}), "copydata 0x0E17"),
       Left::kEmptyFolder},
      {"failure from the environment", L"/S", L"/TestFail", 2,
       Then(Progress({0, 20}), "copydata 0x0E17"), Left::kEmptyFolder},
      {"no end", L"/S /TestNoEnd", nullptr, 0, noEnd, Left::kClient},
      {"posted messages", L"/S /TestMessages", nullptr, 0, posted, Left::kClient},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The switches variable is set from c.environment for this case only, which lets the
    // environment turn on /TestFail.
    CScopedEnvironment environment(L"ORV_CLIENT_SETUP_SWITCHES", c.environment);
    CSetupScene scene;
    const SetupProcessResult result = scene.Run(c.switches);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(scene.Reports(), c.reports);
    // After every case, the crash included, no handle may keep the install mutex alive.
    EXPECT_FALSE(InstallMutexExists());
    ExpectLeft(c.left, scene.Folder());
  }
}

TEST(ClientSetupMisbehaviour, CrashAbandonsTheMutexItHeld) {
  CSetupScene scene;
  CHandle mutex;
  // The delay keeps the setup alive for a poll after its first report.
  const SetupProcessResult result = scene.Run(L"/S /TestCrash /TestStepDelay=300", 30000, [&] {
    // The mutex is opened at the first poll where it exists, and the handle is kept, so it
    // outlives the crashed setup.
    if (!mutex.Valid()) mutex.Reset(OpenMutexW(SYNCHRONIZE, FALSE, L"daviziru_Install"));
  });
  EXPECT_EQ(result.exitCode, 0xC0000005u);
  ASSERT_TRUE(mutex.Valid());
  // Waiting on a mutex whose owner died without releasing it returns WAIT_ABANDONED and hands
  // ownership to this thread.
  EXPECT_EQ(WaitForSingleObject(mutex.Get(), 5000), WAIT_ABANDONED);
  // The wait made this thread the owner, so it releases the mutex before the handle closes.
  ReleaseMutex(mutex.Get());
}

TEST(ClientSetupMisbehaviour, RefusesWithoutAUsableFolderOrWhileAnotherSetupRuns) {
  const struct {
    const char* name;
    const wchar_t* folder;  // null: the scene's folder
    bool otherSetup;
    DWORD exitCode;
  } cases[] = {
      {"no folder", L"", false, 1},
      {"relative folder", L"Orv Client", false, 1},
      {"another setup holds the mutex", nullptr, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSetupScene scene;
    // With otherSetup, this thread creates and owns the install mutex, so the setup finds it held
    // and exits with 3.
    CHandle other(c.otherSetup ? CreateMutexW(nullptr, TRUE, L"daviziru_Install") : nullptr);
    const std::wstring folder = c.folder ? c.folder : scene.Folder();
    const SetupProcessResult result = RunClientSetup(SetupArguments(L"/S", scene.Window(), folder));
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // Each refusal still sends the end report and nothing else.
    EXPECT_EQ(scene.Reports(), std::vector<std::string>{"copydata 0x0E17"});
    ExpectLeft(Left::kNothing, scene.Folder());
    // Ownership is released before the handle closes at the end of the iteration.
    if (other.Valid()) ReleaseMutex(other.Get());
  }
}

}  // namespace
