#include "startup/StartupSteps.h"

#include <commctrl.h>
#include <imm.h>
#include <objbase.h>

#include <clocale>

#include "Endpoints.h"
#include "config/ClientProbes.h"
#include "config/DefaultInstallFolder.h"
#include "config/Product.h"
#include "engine/P2SPWrapper.h"
#include "firewall/Firewall.h"
#include "resources/StringTable.h"
#include "config/CommandParser.h"
#include "controls/MessageBox.h"
#include "startup/Elevation.h"
#include "startup/EnvironmentChecks.h"
#include "common/OpenInBrowser.h"
#include "startup/OsVersionCheck.h"
#include "startup/ParentProcess.h"
#include "startup/SingleInstance.h"
#include "startup/SingleInstanceMutexes.h"
#include "skin/CommonFont.h"
#include "skin/CommonImage.h"
#include "skin/GdiplusApi.h"
#include "skin/SkinLoad.h"
#include "skin/SkinUnpack.h"
#include "skin/ThemeManager.h"
#include "telemetry/Statistics.h"
#include "telemetry/StatisticsService.h"
#include "telemetry/OwnVersion.h"
#include "wizard/MainDialog.h"
#include "common/ProcessExit.h"
#include "common/RunLog.h"
#include "common/System.h"
#include "common/FileSystem.h"
#include "common/WorkRoot.h"

namespace {

bool IsInstalledSaasClient() {
  const CProduct& product = CProduct::Instance();
  return product.installed && IsSaasEditionAt(product.installDirectory);
}

}  // namespace

void CStartupSteps::SetLocale() { _wsetlocale(LC_ALL, L"chs"); }

void CStartupSteps::ParseCommandLine(const std::wstring& text) {
  CCommandParser& switches = CCommandParser::Global();
  switches.Parse(text);
  runlog::Start(switches.StringOf(kLogSwitch, L""));
  runlog::Write(L"start", OwnModulePath() + L" " + GetOwnFileVersion());
  runlog::Write(L"start", L"switches: " + switches.ToMaskedString() +
                              (switches.Silent() ? L" (silent)" : L""));
}

bool CStartupSteps::RunElevationCheck() { return ::RunElevationCheck(); }

bool CStartupSteps::FindRunningInstance() { return FindAndActivateRunningInstance(); }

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
  RegisterMainWindowClass(instance_);
  AddFirewallExceptionUntilExit(OwnModulePath(), LoadResourceString(kStrInstallerTitle));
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

void CStartupSteps::StartServices() {
  StartStatistics();
  CThemeManager::Instance().InitFont();
  CCommonFont::BaseFont();
  gdip::Api();
  graphics_ = std::make_unique<CGdiplusInitializer>();
}
namespace {

// A log refused where it was asked for (a link there, another file) opens
// fresh beside the work root, in the system's temporary folder: only the
// administrators can change a file made there, and unlike the root it
// stays after the run.
void OpenRefusedLogBesideTheRoot() {
  if (!runlog::Path().empty() || runlog::Refusal().empty()) return;
  std::wstring root = WorkFolder();
  if (!root.empty()) root.pop_back();
  runlog::StartIn(FolderPart(root));
}

}  // namespace

// The temporary folder, then the work root everything below is unpacked,
// downloaded and started in, and the download folder in it.
bool CStartupSteps::CheckTempFolder() {
  if (!::CheckTempFolder()) return false;
  if (CWorkRoot::Instance().Make() && CProduct::Instance().PlaceDownloadFolder()) {
    OpenRefusedLogBesideTheRoot();
    return true;
  }
  runlog::Write(L"start", L"no work root: the installer cannot go on");
  // Shown even in a silent run, as the engine's failure is: nothing can be
  // installed.
  ShowMessage(kStrWorkRootFailed);
  return false;
}
bool CStartupSteps::CheckDownloadAddresses() {
  for (unsigned id : {kStrPackageUrl, kStrBetaPackageUrl, kStrConfigCabUrl}) {
    const std::wstring address = LoadResourceString(id);
    const bool allowed = IsAllowedDownloadUrl(address);
    runlog::Write(L"addresses", address + (allowed ? L": allowed" : L": refused by the allow-list"));
    if (allowed) continue;
    Statistics().Report(kReportForeignDownloadUrl);
    // A silent run answers kBoxCancel without showing the box.
    const int answer = ShowConfirm(LoadResourceString(kStrForeignDownloadUrl),
                                   LoadResourceString(kStrVisitPortal), LoadResourceString(kStrQuit));
    if (answer == kBoxOk) OpenInBrowser(endpoints::kPortalUrl);
    return false;
  }
  return true;
}

bool CStartupSteps::CheckEngine() {
  CP2SPWrapper& engine = CP2SPWrapper::Instance();
  if (engine.LoadEngine() && engine.InitEngine()) return true;
  Statistics().SendInstStatEx(kEventEngineFailed, L"");
  Statistics().Report(kReportEngineFailed);
  // Shown even in a silent run: the installer cannot go on.
  ShowMessage(kStrEngineLoadFailed);
  return false;
}
void CStartupSteps::ReportStarted() { Statistics().SendInstStatEx(kEventStarted, L""); }
bool CStartupSteps::UnpackUiResources() {
  if (!UnpackSkin().empty()) return true;
  Statistics().SendInstStatEx(kEventSkinUnpackFailed, L"");
  return false;
}
bool CStartupSteps::CheckInstalledClient() {
  const CProduct& product = CProduct::Instance();
  if (!product.installed) return true;
  if (IsTerminalManagementAt(product.installDirectory)) {
    Statistics().SendInstStatEx(kEventTerminalManagement, L"");
    // One button, "退出"; a silent run answers without showing the box.
    ShowConfirm(FormatResourceString(kStrTerminalManagement, {LoadResourceString(kStrProductName)}),
                L"", LoadResourceString(kStrQuit));
    return false;
  }
  Statistics().SendInstStat(IsClientTrayRunning() ? kStatClientTrayRunning : kStatClientInstalledNoTray);
  return true;
}
void CStartupSteps::ReportParentProcess() {
  const DWORD parent = ParentProcessId();
  if (parent != 0) Statistics().SendInstStatEx(kEventParentProcess, L"parent=" + ProcessImageName(parent));
}
// The wizard does not depend on the UI library: its answer is not used.
void CStartupSteps::LoadTheme() { LoadSkinIntoUiLibrary(); }

void CStartupSteps::RunMainDialog(int showCommand) {
  RunMainDialogLoop(instance_, CCommandParser::IsSilent() ? SW_HIDE : showCommand);
}

void CStartupSteps::CloseInstanceMutexes() { CInstallMutex::Instance().ReleaseAll(); }
void CStartupSteps::TerminateModule() {}

void CStartupSteps::UninitializeCom() {
  if (comInitialized_) CoUninitialize();
  comInitialized_ = false;
}

void CStartupSteps::StopStatistics() { ::StopStatistics(); }
// The custom items' pictures are GDI+ bitmaps: they go before GDI+ does.
void CStartupSteps::DisposeFeatureImages() { CCommonImage::Instance().Clear(); }
void CStartupSteps::ShutdownGraphics() {
  CCommonImage::Instance().Clear();
  graphics_.reset();
}
// The removal InitApplication registered, run now and only once.
void CStartupSteps::RemoveFirewallRule() { RunBeforeExit(); }
