#include "startup/StartupSteps.h"

#include <commctrl.h>
#include <imm.h>
#include <objbase.h>

#include <clocale>

#include "config/ClientProbes.h"
#include "config/DefaultInstallFolder.h"
#include "config/Product.h"
#include "startup/CommandParser.h"
#include "startup/OsVersionCheck.h"
#include "wizard/MainDialog.h"

namespace {

bool IsInstalledSaasClient() {
  const CProduct& product = CProduct::Instance();
  return product.installed && IsSaasEditionAt(product.installDirectory);
}

}  // namespace

void CStartupSteps::SetLocale() { _wsetlocale(LC_ALL, L"chs"); }

void CStartupSteps::ParseCommandLine(const std::wstring& text) {
  CCommandParser::Global().Parse(text);
}

bool CStartupSteps::RunElevationCheck() { return false; }

bool CStartupSteps::FindRunningInstance() { return false; }

void CStartupSteps::PrepareUiThread() {
  ImmDisableIME(static_cast<DWORD>(-1));
  comInitialized_ = SUCCEEDED(CoInitialize(nullptr));
  DefWindowProcW(nullptr, 0, 0, 0);
}

bool CStartupSteps::RefuseUnsupportedSystem() {
  if (!IsUnsupportedSystem(QueryReportedOsVersion())) return false;
  ShowWindows2000Refusal();
  return true;
}

void CStartupSteps::InitApplication() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
  InitCommonControlsEx(&controls);
}

void CStartupSteps::FillProductFacts() {
  CProduct& product = CProduct::Instance();
  product.DetectInstalledClient();
  product.LoadProxySettings();
  ChooseDefaultInstallDir(product);
}

bool CStartupSteps::IsSilentEnterpriseShortCut() {
  return CCommandParser::Global().HasKey(L"/S") && CCommandParser::GetInt(L"/corp", 0) == 1 &&
         IsInstalledSaasClient();
}

void CStartupSteps::StartServices() {}
bool CStartupSteps::CheckTempFolder() { return true; }
bool CStartupSteps::CheckDownloadAddresses() { return true; }
bool CStartupSteps::CheckEngine() { return true; }
void CStartupSteps::ReportStarted() {}
bool CStartupSteps::UnpackUiResources() { return true; }
bool CStartupSteps::CheckInstalledClient() { return true; }
void CStartupSteps::ReportParentProcess() {}
void CStartupSteps::LoadTheme() {}

void CStartupSteps::RunMainDialog(int showCommand) {
  RunMainDialogLoop(instance_, CCommandParser::IsSilent() ? SW_HIDE : showCommand);
}

void CStartupSteps::CloseInstanceMutexes() {}
void CStartupSteps::TerminateModule() {}

void CStartupSteps::UninitializeCom() {
  if (comInitialized_) CoUninitialize();
  comInitialized_ = false;
}

void CStartupSteps::StopStatistics() {}
void CStartupSteps::DisposeFeatureImages() {}
void CStartupSteps::ShutdownGraphics() {}
void CStartupSteps::RemoveFirewallRule() {}
