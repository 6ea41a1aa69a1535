/*
 * Runs the real main dialog and its pages as a screenshot scene, driving them to one named state:
 * the start page, possibly with a folder typed in; the install page at a fixed download
 * percentage; or the finish page with a given result. The download service is replaced by a stub
 * that never transfers anything and only reports a counter owned by RunWizardScene, which
 * InstallScene sets. The order of steps is: register the window class, adjust the product
 * settings, create and show the dialog, stage the scene, write the capture rectangle, then pump
 * messages until the ".done" file appears.
 */
#include "testing/screenshots/WizardScenes.h"

#include <fstream>
#include <map>

#include "config/Product.h"
#include "resources/Codes.h"
#include "testing/screenshots/SceneLoop.h"
#include "resources/ControlIds.h"
#include "startup/SingleInstance.h"
#include "wizard/InstallPage.h"
#include "wizard/MainDialog.h"
#include "wizard/StartPage.h"

namespace {

using sceneloop::Pump;
using sceneloop::PumpUntilDone;

// Pixels added on every side of the window rectangle. For example, a window from (100,100) to
// (600,500) is written as "76 76 548 448".
constexpr int kShadowMargin = 24;
// The reported total: 48 × 1024 × 1024 = 50331648 bytes.
constexpr uint64_t kPackageBytes = 48ull * 1024 * 1024;

// A download that stands still at the bytes the scene gives it.
class CStillDownload : public IPackageDownload {
 public:
  // |received| points at the caller's counter and must outlive this object, because every
  // GetCounters reads its current value. All other methods do nothing, so no transfer ever runs,
  // and only the scene moves the progress.
  explicit CStillDownload(uint64_t* received) : received_(received) {}
  void SetUrl(const std::wstring&) override {}
  void SetSavePath(const std::wstring& path) override { path_ = path; }
  std::wstring GetSavePath() const override { return path_; }
  void SetMd5(const std::wstring&) override {}
  void SetVerifySignature(bool) override {}
  void SetObserver(ITaskObserver*, int) override {}
  void Start() override {}
  void Stop() override {}
  // Always succeeds, with the fixed total, so the install page always has counters to show.
  bool GetCounters(uint64_t* total, uint64_t* received) override {
    *total = kPackageBytes;
    *received = *received_;
    return true;
  }

 private:
  uint64_t* received_;
  std::wstring path_;
};

void WriteReady(const std::wstring& ready, HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  std::ofstream out(ready.c_str());
  out << r.left - kShadowMargin << " " << r.top - kShadowMargin << " "
      << (r.right - r.left + 2 * kShadowMargin) << " " << (r.bottom - r.top + 2 * kShadowMargin)
      << "\n";
}

// The default services, except for three: the stub download, a check that always reports that
// online installation is needed, and an end-process hook that does nothing, so the dialog cannot
// end the gallery process.
InstallPageServices StillServices(uint64_t* received) {
  InstallPageServices services = InstallPageServices::Default();
  services.download = std::make_unique<CStillDownload>(received);
  services.onlineNeeded = [] { return true; };
  services.endProcess = [](UINT) {};
  return services;
}

// The start page with |folder| typed into its folder box (none: as proposed).
void StartScene(CMainDlg& dialog, const wchar_t* folder) {
  // The page gets a second to settle before its timer is removed. The text is set only after that,
  // and the last pump lets the page handle the change before the capture.
  Pump(1000);
  KillTimer(dialog.StartPage().GetHwnd(), CStartPage::kAutoStartTimer);  // the picture stays still
  if (folder) SetDlgItemTextW(dialog.StartPage().GetHwnd(), IDC_START_FOLDER, folder);
  Pump(500);
}

// The install page at |percent| of the download, shown in place of the frame.
void InstallScene(CMainDlg& dialog, uint64_t* received, int percent) {
  Pump(500);
  dialog.ShowPage(kInstallPageId);
  Pump(1500);  // the configuration stage ends (nothing answers here) and the download starts
  *received = kPackageBytes / 100 * percent;
  dialog.InstallPage().Notify(kNotifyProgress, kTagClientPackage);
  ShowWindow(dialog.GetHwnd(), SW_SHOW);
  Pump(1200);
}

}  // namespace

int RunWizardScene(const std::wstring& scene, const std::wstring& readyFile) {
  // A scene is known if it starts with "start" or "download", or if it exactly names a finish. Any
  // other name returns -1 before anything is registered or created. A known prefix that matches no
  // branch below, such as "start-x", gets the plain dialog with no staging or pumping.
  const std::map<std::wstring, int> finishes = {{L"finish-5001", kResultDownloadFailed},
                                                 {L"finish-5002", kResultVersionLower},
                                                 {L"finish-5003", kResultInstallFailed}};
  const bool known = scene.rfind(L"start", 0) == 0 || scene.rfind(L"download", 0) == 0 ||
                     finishes.count(scene);
  if (!known) return -1;
  RegisterMainWindowClass(GetModuleHandleW(nullptr));
  CProduct& product = CProduct::Instance();
  // This is set before the dialog is constructed and its window created.
  if (scene == L"start-upgrade") {
    product.installed = 1;
    product.defaultDirectory = L"C:\\Program Files\\Orv\\OrvSafe";
  }
  // Declared before the dialog, so it is destroyed after it; the stub's pointer stays valid for
  // the dialog's whole life.
  uint64_t received = 0;
  CMainDlg dialog(StillServices(&received));
  if (!dialog.CreateWindowFromTemplate()) return 1;
  dialog.ShowMain(SW_SHOW);
  if (scene == L"start" || scene == L"start-upgrade") StartScene(dialog, nullptr);
  if (scene == L"start-invalid") StartScene(dialog, L"C:\\Orv|safe");
  if (scene == L"start-used") StartScene(dialog, L"C:\\windows");
  if (scene == L"download") InstallScene(dialog, &received, 42);
  if (scene == L"download-end") InstallScene(dialog, &received, 100);
  // The finish page is reached directly, with the result taken from the map.
  if (finishes.count(scene)) {
    Pump(500);
    dialog.SetResult(finishes.at(scene));
    dialog.ShowPage(kFinishPageId);
    Pump(800);
  }
  WriteReady(readyFile, dialog.GetHwnd());
  PumpUntilDone(readyFile);
  return 0;
}
