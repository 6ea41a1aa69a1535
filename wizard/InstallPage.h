#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/AnimatePlayer.h"
#include "controls/PicButton.h"
#include "controls/PicProgressCtrl.h"
#include "engine/InstallTask.h"
#include "skin/Image.h"
#include "wizard/PackageDownload.h"
#include "wizard/PageBase.h"

// What the install page uses of the world; tests replace parts.
struct InstallPageServices {
  std::unique_ptr<IPackageDownload> download;
  std::function<DWORD()> tick;
  // Ends the process with the code (after the work registered for exit).
  std::function<void(UINT)> endProcess;
  std::function<void()> launchClient;
  std::function<bool()> onlineNeeded;
  std::function<bool()> hasValidPackage;
  std::function<std::wstring()> packagePath;
  // The exit question: the skinned message box's answer.
  std::function<int(const std::wstring& text, unsigned flags)> ask;
  SetupWatchSettings watch;

  static InstallPageServices Default();
};

// The page that downloads the client package (or takes the carried one),
// starts the client's setup and follows it until the process ends.
class CInstallPage : public CPageBase {
 public:
  static constexpr UINT_PTR kWaitTimer = 10001;
  static constexpr UINT_PTR kRingTimer = 10002;
  static constexpr UINT_PTR kFinishedTimer = 10004;
  static constexpr UINT_PTR kSetupCreepTimer = 10005;
  static constexpr UINT_PTR kLaunchTimer = 10006;
  static constexpr UINT_PTR kTenMinutesTimer = 10023;
  static constexpr DWORD kStallMs = 90000;

  CInstallPage();
  explicit CInstallPage(InstallPageServices services);
  ~CInstallPage() override;

  void Notify(int code, int param) override;
  void OnBeforeShow() override;
  void OnShow() override;
  int CanExit() override;

  bool SetupStarted() const { return setupStarted_; }
  float BarPosition() const { return barPosition_; }
  float BaseProgress() const { return baseProgress_; }
  int LastPercent() const { return lastPercent_; }
  const std::wstring& SavePath() const { return savePath_; }
  // Forgets that a success message was handled (tests).
  static void ResetSuccessFlags();

 protected:
  void OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PaintOver(HDC dc) override;

 private:
  enum class Deferred { kNone, kDownloaded, kCarried };

  void OnTimer(UINT_PTR id);
  void OnTaskNotify(int code, int param);
  void OnSetupMessage(ULONG_PTR code, DWORD value, bool byCopyData);
  void Start();
  void StartDownload();
  void OnProgress();
  void OnDownloadFinished();
  void OnDownloadFailed();
  void FailWithoutRetry();
  void OnCarriedPackage();
  void Proceed(Deferred which);
  void StartSetup(const std::wstring& file);
  void OnSuccess(bool byCopyData);
  void EndProcess();
  void SetBar(float position);
  void DrawPercent(HDC dc) const;
  std::wstring AlternateAddress() const;
  void HideMain();

  InstallPageServices services_;
  CInstallTask installTask_;
  CPicProgressCtrl bar_;
  CPicButton hide_;
  CPicButton cancel_;
  CAnimatePlayer animation_;
  CImage ring_;
  CImage percentWaiting_;
  CImage percentPrefix_;
  CImage digits_;
  CImage percentSign_;
  std::wstring savePath_;
  float baseProgress_ = 0;
  float barPosition_ = 0;
  int lastPercent_ = -1;
  bool alternateUsed_ = false;
  bool sixtyReported_ = false;
  uint64_t lastReceived_ = 0;
  DWORD lastChangeTick_ = 0;
  bool changeSeen_ = false;
  Deferred deferred_ = Deferred::kNone;
  bool exitQuestionOpen_ = false;
  bool setupStarted_ = false;
  bool successHandled_ = false;  // the setup reported success on either channel
  bool downloadStarted_ = false;
  int setupPercent_ = 0;
  float ringAngle_ = 0;
  bool ringShown_ = false;
};
