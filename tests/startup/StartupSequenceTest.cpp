/*
 * Unit tests drive RunStartupSequence through a fake IStartupSteps that records every call's name
 * and makes one named step take its failure branch. Each test then compares the recorded call
 * order, the returned value, or the step names given to an IStepRecorder. ExitCode is a global
 * shared by the sequence and the fake dialog, so the fixture resets it around each test. The cases
 * cover the full run, the exit code the dialog leaves, every early exit with its cleanup tail, and
 * the recorder's labels.
 */
#include "startup/StartupSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/ExitCode.h"

namespace {

using Calls = std::vector<std::string>;

// Records every call; the step named |failing| takes its failure branch.
class CFakeSteps : public IStartupSteps {
 public:
  // The default empty name matches no step, so a default-built fake never fails.
  explicit CFakeSteps(std::string failing = "") : failing_(std::move(failing)) {}

  Calls calls;
  // -100 is a sentinel: while it is in place the dialog leaves ExitCode alone, and the full-run
  // test still expects the sequence to return 1.
  int dialogExitCode = -100;  // written to ExitCode by the dialog when set
  std::wstring parsed;

  void SetLocale() override { Call("SetLocale"); }
  void ParseCommandLine(const std::wstring& text) override {
    parsed = text;
    Call("ParseCommandLine");
  }
  bool RunElevationCheck() override { return Call("RunElevationCheck"); }
  bool FindRunningInstance() override { return Call("FindRunningInstance"); }
  void PrepareUiThread() override { Call("PrepareUiThread"); }
  // For the first four bool steps, true is the failure branch, meaning elevation handled, instance
  // found, system refused or shortcut taken, and it ends the run.
  bool RefuseUnsupportedSystem() override { return Call("RefuseUnsupportedSystem"); }
  void InitApplication() override { Call("InitApplication"); }
  void FillProductFacts() override { Call("FillProductFacts"); }
  bool IsSilentEnterpriseShortCut() override { return Call("IsSilentEnterpriseShortCut"); }
  void StartServices() override { Call("StartServices"); }
  // The checks invert Call, so the failing one returns false (check failed) and every other check
  // passes.
  bool CheckTempFolder() override { return !Call("CheckTempFolder"); }
  bool CheckDownloadAddresses() override { return !Call("CheckDownloadAddresses"); }
  bool CheckEngine() override { return !Call("CheckEngine"); }
  void ReportStarted() override { Call("ReportStarted"); }
  bool UnpackUiResources() override { return !Call("UnpackUiResources"); }
  bool CheckInstalledClient() override { return !Call("CheckInstalledClient"); }
  void ReportParentProcess() override { Call("ReportParentProcess"); }
  void LoadTheme() override { Call("LoadTheme"); }
  void RunMainDialog(int) override {
    Call("RunMainDialog");
    if (dialogExitCode != -100) ExitCode = dialogExitCode;
  }
  void CloseInstanceMutexes() override { Call("CloseInstanceMutexes"); }
  void TerminateModule() override { Call("TerminateModule"); }
  void UninitializeCom() override { Call("UninitializeCom"); }
  void StopStatistics() override { Call("StopStatistics"); }
  void DisposeFeatureImages() override { Call("DisposeFeatureImages"); }
  void ShutdownGraphics() override { Call("ShutdownGraphics"); }
  void RemoveFirewallRule() override { Call("RemoveFirewallRule"); }

 private:
  // True when this call is the failing one.
  bool Call(const char* name) {
    // Calls are recorded before the match, so the failing step itself appears in calls.
    calls.emplace_back(name);
    return failing_ == name;
  }
  std::string failing_;
};

class CRecorder : public IStepRecorder {
 public:
  void Record(const char* step) override { steps.emplace_back(step); }
  Calls steps;
};

class StartupSequenceTest : public testing::Test {
 protected:
  // Resetting in both SetUp and TearDown keeps an ExitCode written by RunMainDialog from reaching
  // the next test.
  void SetUp() override { ExitCode = kExitCodeInitial; }
  void TearDown() override { ExitCode = kExitCodeInitial; }
};

const Calls kUpToStep8 = {"SetLocale",           "ParseCommandLine",        "RunElevationCheck",
                          "FindRunningInstance", "PrepareUiThread",         "RefuseUnsupportedSystem",
                          "InitApplication",     "FillProductFacts"};

// a is taken by value, so the kUpToStep8 constant is never changed.
Calls Concat(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(StartupSequenceTest, NormalRunWalksEveryStepThenTearsDownInOrder) {
  CFakeSteps steps;
  EXPECT_EQ(RunStartupSequence(steps, L"/S /corp=1", 5), 1);
  // The command-line text must reach ParseCommandLine unchanged.
  EXPECT_EQ(steps.parsed, L"/S /corp=1");
  const Calls expected = Concat(
      kUpToStep8, {"IsSilentEnterpriseShortCut", "StartServices", "CheckTempFolder",
                   "CheckDownloadAddresses", "CheckEngine", "ReportStarted", "UnpackUiResources",
                   "CheckInstalledClient", "ReportParentProcess", "LoadTheme", "RunMainDialog",
                   "CloseInstanceMutexes", "TerminateModule", "UninitializeCom", "StopStatistics",
                   "DisposeFeatureImages", "ShutdownGraphics", "RemoveFirewallRule"});
  EXPECT_EQ(steps.calls, expected);
}

TEST_F(StartupSequenceTest, ReturnsTheExitCodeTheDialogLeaves) {
  CFakeSteps steps;
  steps.dialogExitCode = 0;
  EXPECT_EQ(RunStartupSequence(steps, L"", 1), 0);
}

struct ExitCase {
  const char* failing;
  int result;
  Calls tail;  // the calls after the failing one
};

TEST_F(StartupSequenceTest, EveryExitCleansUpWhatItsStepsStarted) {
  const Calls earlyExit = {"StopStatistics", "ShutdownGraphics", "RemoveFirewallRule"};
  // For example, a failing CheckTempFolder is followed only by the three early-exit cleanups,
  // while the shortcut exit only removes the firewall rule and the first three exits clean up
  // nothing.
  const ExitCase cases[] = {
      {"RunElevationCheck", -1, {}},
      {"FindRunningInstance", 1, {}},
      {"RefuseUnsupportedSystem", 1, {}},
      {"IsSilentEnterpriseShortCut", 1, {"RemoveFirewallRule"}},
      {"CheckTempFolder", 1, earlyExit},
      {"CheckDownloadAddresses", 1, earlyExit},
      {"CheckEngine", 1, earlyExit},
      {"UnpackUiResources", 1, earlyExit},
      {"CheckInstalledClient", 1, earlyExit},
  };
  for (const auto& c : cases) {
    CFakeSteps steps(c.failing);
    EXPECT_EQ(RunStartupSequence(steps, L"", 1), c.result) << c.failing;
    // Each name is called at most once, so everything after the first match is the whole tail.
    const auto at = std::find(steps.calls.begin(), steps.calls.end(), c.failing);
    ASSERT_NE(at, steps.calls.end()) << c.failing;
    EXPECT_EQ(Calls(at + 1, steps.calls.end()), c.tail) << c.failing;
  }
}

TEST_F(StartupSequenceTest, EngineFailureComesBeforeTheStartedReport) {
  CFakeSteps steps("CheckEngine");
  RunStartupSequence(steps, L"", 1);
  EXPECT_EQ(std::count(steps.calls.begin(), steps.calls.end(), "ReportStarted"), 0);
}

TEST_F(StartupSequenceTest, RecorderSeesEveryStepName) {
  CFakeSteps steps;
  CRecorder recorder;
  RunStartupSequence(steps, L"", 1, &recorder);
  // The 26 labels are 19 numbered steps plus seven 20-* teardown labels, so index 18 is the
  // nineteenth label.
  ASSERT_EQ(recorder.steps.size(), 26u);
  EXPECT_EQ(recorder.steps.front(), "1-locale");
  EXPECT_EQ(recorder.steps[18], "19-main-dialog");
  EXPECT_EQ(recorder.steps.back(), "20-firewall");
}

}  // namespace
