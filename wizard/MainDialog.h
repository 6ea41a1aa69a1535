#pragma once

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <memory>
#include <vector>

#include "controls/PicButton.h"
#include "controls/ShadowEdge.h"
#include "skin/Image.h"
#include "skin/MemoryDc.h"
#include "wizard/WizardApi.h"

// The main window's class, which a second start looks for.
constexpr const wchar_t* kMainWindowClassName = L"QOrvInstallerMainWnd";

class CStartPage;
class CInstallPage;
class CFinishPage;
struct ConfigurationShare;
struct InstallPageServices;

// The wizard's one top-level window (template IDD_MAIN_WINDOW): the page
// host with the shared background, the caption buttons, the configuration
// stage on a worker, the preparation state and the install result, and the
// notification-area icon.
class CMainDlg : public IMainDialog {
 public:
  static constexpr UINT_PTR kTrayRemovalTimer = 10001;
  static constexpr UINT_PTR kBringToFrontTimer = 10002;
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 380;

  CMainDlg();
  // With what the install page uses of the world (tests and the gallery).
  explicit CMainDlg(InstallPageServices installServices);
  ~CMainDlg() override;
  CMainDlg(const CMainDlg&) = delete;
  CMainDlg& operator=(const CMainDlg&) = delete;

  // Its pages (the gallery drives them).
  CStartPage& StartPage() { return *startPage_; }
  CInstallPage& InstallPage() { return *installPage_; }

  // Makes the window from its template; false when it could not be made.
  bool CreateWindowFromTemplate();
  // The thread's message filter: Enter and Escape never reach a page, nor
  // does space outside an edit box; the rest goes through dialog
  // navigation. True when |message| was dealt with.
  bool PreTranslateMessage(MSG* message);
  // Whether |message| is a key the wizard swallows.
  static bool IsSwallowedKey(const MSG& message);

  // IMainDialog.
  void Notify(int code, int param) override;
  void DrawBkg(HDC dc, const RECT& screenRect) override;
  HWND GetHwnd() override { return window_; }
  int Close(int exitCode) override;
  void ExitNow() override;
  bool GetPageRect(RECT* rect) override;
  IPage* FindPage(int id) override;
  IPage* ShowPage(int id) override;
  int GetCurrentPageId() override { return currentPage_; }
  IPage* GetCurrentPage() override { return FindPage(currentPage_); }
  void PaintBkgUnder(HDC dc, HWND child) override;
  int GetResult() override { return result_; }
  int GetPrepState() override { return PrepState(); }
  bool IsPrepDone() override { return PrepState() > kPrepRunning; }
  void SetResult(int result) override { result_ = result; }
  void ShowMain(int show) override;
  void ShowBalloon(bool show, const std::wstring& text, UINT timeoutMs) override;
  void EnableCloseButton(bool enable) override;
  void SetTempPackage(bool temp) override { tempPackage_ = temp; }
  bool IsTempPackage() override { return tempPackage_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void OnInitDialog();
  void LoadBackground();
  void SetUpCaptionButtons();
  void AddShadow();
  void StartConfigurationStage();
  void OnCommand(int id);
  void OnTimer(UINT_PTR id);
  void OnTaskNotify(int code, int param);
  void OnConfigurationDownloaded();
  void OnConfigurationFailed();
  void OnTrayCallback(LPARAM event);
  void Activate();
  void BringToFront();
  void PaintBackgroundFor(int pageId);
  void Paint();
  void ScheduleTrayRemoval();
  void DeleteTrayIcon();
  void AddTrayIcon();
  bool OnClose();
  int PrepState() const;
  void SetPrepState(int state);

  HWND window_ = nullptr;
  std::unique_ptr<CStartPage> startPage_;
  std::unique_ptr<CInstallPage> installPage_;
  std::unique_ptr<CFinishPage> finishPage_;
  std::vector<IPage*> pages_;
  int currentPage_ = kStartPageId;
  CImage startBackground_;
  CImage pageBackground_;
  CCachedPicture background_;
  CPicButton close_;
  CPicButton minimise_;
  CImage shadowPicture_;  // outlives the shadow, which draws from it
  ShadowEdgePtr shadow_;
  std::shared_ptr<ConfigurationShare> configuration_;
  int result_ = kResultInstallFailed;
  NOTIFYICONDATAW tray_ = {};
  bool fullScreen_ = false;
  bool tempPackage_ = false;
  bool initialised_ = false;
};

// Runs the wizard: the main window shown with |showCommand| (hidden when
// silent), the UI thread's message loop until it ends.
void RunMainDialogLoop(HINSTANCE instance, int showCommand);
