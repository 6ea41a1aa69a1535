#pragma once

#include <string>

// The steps WinMain walks, one call each. The real implementation talks to
// the system; tests drive the sequence with a fake to prove order and exits.
class IStartupSteps {
 public:
  virtual ~IStartupSteps() = default;

  virtual void SetLocale() = 0;                                  // 1
  virtual void ParseCommandLine(const std::wstring& text) = 0;   // 2
  // True when the run was handed to an elevated or other-user copy.
  virtual bool RunElevationCheck() = 0;                          // 3
  // True when another instance holds the installer mutex (it has been
  // activated when its window is visible).
  virtual bool FindRunningInstance() = 0;                        // 4
  virtual void PrepareUiThread() = 0;                            // 5
  // True when the system is refused (Windows 2000); the refusal is shown.
  virtual bool RefuseUnsupportedSystem() = 0;                    // 6
  // Common controls, window class, module, firewall rule.
  virtual void InitApplication() = 0;                            // 7
  // Installed client, proxy settings, default folder.
  virtual void FillProductFacts() = 0;                           // 8
  virtual bool IsSilentEnterpriseShortCut() = 0;                 // 9
  // Statistics worker, fonts, graphics library.
  virtual void StartServices() = 0;                              // 10
  // The checks of steps 11, 12, 13, 15 and 16 show their own messages and
  // send their own statistics; false ends the run.
  virtual bool CheckTempFolder() = 0;                            // 11
  virtual bool CheckDownloadAddresses() = 0;                     // 12
  virtual bool CheckEngine() = 0;                                // 13
  virtual void ReportStarted() = 0;                              // 14
  virtual bool UnpackUiResources() = 0;                          // 15
  virtual bool CheckInstalledClient() = 0;                       // 16
  virtual void ReportParentProcess() = 0;                        // 17
  virtual void LoadTheme() = 0;                                  // 18
  // Runs the main dialog and its message loop until the loop ends.
  virtual void RunMainDialog(int showCommand) = 0;               // 19

  // Teardown pieces (step 20 and the early exits).
  virtual void CloseInstanceMutexes() = 0;
  virtual void TerminateModule() = 0;
  virtual void UninitializeCom() = 0;
  virtual void StopStatistics() = 0;
  virtual void DisposeFeatureImages() = 0;
  virtual void ShutdownGraphics() = 0;
  virtual void RemoveFirewallRule() = 0;
};

// Receives the name of every step just before it runs (a test hook).
class IStepRecorder {
 public:
  virtual ~IStepRecorder() = default;
  virtual void Record(const char* step) = 0;
};

// Walks the start-up sequence and returns the process's exit code: -1 after
// a hand-over, otherwise ExitCode.
int RunStartupSequence(IStartupSteps& steps, const std::wstring& commandLine, int showCommand,
                       IStepRecorder* recorder = nullptr);
