#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "wizard/InstallFrame.h"

// Asks the main window to show or hide itself (wParam 1 or 0) when the
// stand-in frame is shown or hidden.
inline constexpr UINT kMsgStandInFrameShow = WM_APP + 0x31;

// The frame while the web-style window is not part of the installer: the
// main window, with the install page's own progress, is what the user
// sees in its place, and the questions are the skinned message box with
// the same answers. Every call is written down (Calls) and to the run log.
class CStandInFrame : public IInstallFrame {
 public:
  // The window that stands in for the frame (the main window).
  void SetHost(HWND host) { host_ = host; }
  void Create() override;
  void Show(bool show) override;
  void DisableClose() override;
  void SetProgressText(unsigned percent, const std::wstring& caption) override;
  void ShowFinished() override;
  HWND GetWindow() override { return nullptr; }
  void AskUser(int type, HWND owner) override;

  // The calls so far, one text each ("Create", "Show 1", "Progress 正在下载: 5%", ...).
  std::vector<std::wstring> Calls() const;
  void ClearCalls();

 private:
  void Record(const std::wstring& call);

  HWND host_ = nullptr;
  bool created_ = false;
  mutable std::mutex mutex_;
  std::vector<std::wstring> calls_;
};

CStandInFrame& StandInFrame();
