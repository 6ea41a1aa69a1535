#pragma once

#include <windows.h>

#include <string>

#include "controls/AnimatePlayer.h"
#include "controls/BkgEdit.h"
#include "controls/PicButton.h"
#include "controls/PicStatic.h"
#include "wizard/PageBase.h"

// The first page: the logo, the licence line, the install folder and the
// agree-and-install and disagree buttons. A fresh install waits for the
// user; an upgrade, and a silent run, start by themselves once the
// configuration stage is over.
class CStartPage : public CPageBase {
 public:
  static constexpr UINT_PTR kAutoStartTimer = 302;
  static constexpr UINT kAutoStartPeriodMs = 2000;

  CStartPage();
  ~CStartPage() override;

  void OnShow() override;
  int CanExit() override;

  const std::wstring& ChosenPath() const { return chosenPath_; }

 protected:
  void OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PaintOver(HDC dc) override;

 private:
  void SetUpButtons();
  void SetUpLicenceLine();
  void SetUpFolderRow();
  void SetUpStatic(CPicStatic* control, int id, COLORREF colour, int fontSize);
  void SetUpLink(CPicButton* control, int id, COLORREF colour);
  void OnCommand(int id, int code);
  void OnLogoDone();
  void AgreeAndInstall();
  bool PreInstallCheck();
  bool CheckDownloadFolder();
  void EndForNoSpace();
  void OnAnswer(int answer);
  void OnFolderChanged();
  void Browse();
  std::wstring FolderText() const;

  bool upgrade_ = false;
  std::wstring chosenPath_;
  bool started_ = false;
  CPicButton install_;
  CPicButton disagree_;
  CPicButton browse_;
  CPicButton licenceLink_;
  CPicButton privacyLink_;
  CPicButton helpLink_;
  CPicStatic licenceRead_;
  CPicStatic licenceAnd_;
  CPicStatic folderLabel_;
  CPicStatic info_;
  CPicStatic upgradeWait_;
  CBkgEdit folderFrame_;
  CAnimatePlayer logo_;
  HBRUSH whiteBrush_ = nullptr;
};
