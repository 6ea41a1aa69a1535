/*
 * Drives IStartupSteps in a fixed order, logging each step's name and passing it to the recorder
 * before the step runs. Steps 3, 4, 6 and 9 can end the run early. Failed checks from step 11 on
 * end through ExitEarly, and a full run ends in Teardown. Every path except the hand-over returns
 * ExitCode.
 */
#include "startup/StartupSequence.h"

#include <cstring>

#include "common/ExitCode.h"
#include "common/RunLog.h"

namespace {

class CSequence {
 public:
  CSequence(IStartupSteps& steps, IStepRecorder* recorder) : steps_(steps), recorder_(recorder) {}

  int Run(const std::wstring& commandLine, int showCommand) {
    Mark("1-locale");
    steps_.SetLocale();
    Mark("2-parse");
    steps_.ParseCommandLine(commandLine);
    Mark("3-elevation");
    // The hand-over returns at once with its own code and no teardown, since COM, the firewall
    // rule and the services are set up only in later steps.
    if (steps_.RunElevationCheck()) return kExitCodeHandedOver;
    Mark("4-single-instance");
    if (steps_.FindRunningInstance()) return ExitCode;
    Mark("5-ui-thread");
    steps_.PrepareUiThread();
    Mark("6-os-check");
    if (steps_.RefuseUnsupportedSystem()) return ExitCode;
    Mark("7-init-application");
    steps_.InitApplication();
    Mark("8-product-facts");
    steps_.FillProductFacts();
    Mark("9-enterprise-short-cut");
    // Step 9 comes after the firewall rule of step 7 but before step 10 starts services, so only
    // that rule is removed.
    if (steps_.IsSilentEnterpriseShortCut()) return ExitWithoutServices();
    Mark("10-start-services");
    steps_.StartServices();
    return RunChecksAndDialog(showCommand);
  }

 private:
  int RunChecksAndDialog(int showCommand) {
    Mark("11-temp-folder");
    // Every check from here on runs after services have started, so a failure goes through
    // ExitEarly, which stops statistics and graphics before removing the rule.
    if (!steps_.CheckTempFolder()) return ExitEarly();
    Mark("12-download-addresses");
    if (!steps_.CheckDownloadAddresses()) return ExitEarly();
    Mark("13-engine");
    if (!steps_.CheckEngine()) return ExitEarly();
    Mark("14-report-started");
    steps_.ReportStarted();
    Mark("15-unpack-ui");
    if (!steps_.UnpackUiResources()) return ExitEarly();
    Mark("16-installed-client");
    if (!steps_.CheckInstalledClient()) return ExitEarly();
    Mark("17-parent-process");
    steps_.ReportParentProcess();
    Mark("18-theme");
    steps_.LoadTheme();
    Mark("19-main-dialog");
    steps_.RunMainDialog(showCommand);
    return Teardown();
  }

  // Exit of step 9: only the firewall rule has been added.
  int ExitWithoutServices() {
    Mark("exit-firewall");
    steps_.RemoveFirewallRule();
    return ExitCode;
  }

  // Exits from step 11 on. The statistics worker is stopped as at the end of
  // a normal run, so that the report of the failed check is still delivered.
  int ExitEarly() {
    Mark("exit-statistics");
    steps_.StopStatistics();
    Mark("exit-graphics");
    steps_.ShutdownGraphics();
    return ExitWithoutServices();
  }

  // The feature images are disposed before graphics shut down because they are GDI+ bitmaps. The
  // firewall rule registered in step 7 is removed last.
  int Teardown() {
    Mark("20-mutexes");
    steps_.CloseInstanceMutexes();
    Mark("20-module");
    steps_.TerminateModule();
    Mark("20-com");
    steps_.UninitializeCom();
    Mark("20-statistics");
    steps_.StopStatistics();
    Mark("20-feature-images");
    steps_.DisposeFeatureImages();
    Mark("20-graphics");
    steps_.ShutdownGraphics();
    Mark("20-firewall");
    steps_.RemoveFirewallRule();
    return ExitCode;
  }

  // The step name is widened one char per byte for the run log, which fits ASCII names like these.
  // The recorder, when given, gets the narrow name.
  void Mark(const char* step) {
    runlog::Write(L"step", std::wstring(step, step + strlen(step)));
    if (recorder_) recorder_->Record(step);
  }

  IStartupSteps& steps_;
  IStepRecorder* recorder_;
};

}  // namespace

int RunStartupSequence(IStartupSteps& steps, const std::wstring& commandLine, int showCommand,
                       IStepRecorder* recorder) {
  const int code = CSequence(steps, recorder).Run(commandLine, showCommand);
  runlog::Write(L"exit", L"exit code " + std::to_wstring(code));
  return code;
}
