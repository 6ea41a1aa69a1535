#pragma once

#include <windows.h>

#include <memory>

#include "skin/GdiplusInitializer.h"
#include "startup/StartupSequence.h"

// The start-up steps as they run in the installer process. Steps whose
// subsystems are not part of this build pass through.
class CStartupSteps : public IStartupSteps {
 public:
  explicit CStartupSteps(HINSTANCE instance) : instance_(instance) {}

  void SetLocale() override;
  void ParseCommandLine(const std::wstring& text) override;
  bool RunElevationCheck() override;
  bool FindRunningInstance() override;
  void PrepareUiThread() override;
  bool RefuseUnsupportedSystem() override;
  void InitApplication() override;
  void FillProductFacts() override;
  bool IsSilentEnterpriseShortCut() override;
  void StartServices() override;
  bool CheckTempFolder() override;
  bool CheckDownloadAddresses() override;
  bool CheckEngine() override;
  void ReportStarted() override;
  bool UnpackUiResources() override;
  bool CheckInstalledClient() override;
  void ReportParentProcess() override;
  void LoadTheme() override;
  void RunMainDialog(int showCommand) override;

  void CloseInstanceMutexes() override;
  void TerminateModule() override;
  void UninitializeCom() override;
  void StopStatistics() override;
  void DisposeFeatureImages() override;
  void ShutdownGraphics() override;
  void RemoveFirewallRule() override;

 private:
  HINSTANCE instance_;
  bool comInitialized_ = false;
  // GDI+ from step 10 until the graphics are shut down.
  std::unique_ptr<CGdiplusInitializer> graphics_;
};
