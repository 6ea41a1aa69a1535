#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The window that shows the download's and the setup's progress while the
// main window is hidden, and the questions of the start page.
class IInstallFrame {
 public:
  virtual ~IInstallFrame() = default;
  // Makes the window (once) and shows it unless the run is silent.
  virtual void Create() = 0;
  virtual void Show(bool show) = 0;
  void Hide() { Show(false); }
  virtual void DisableClose() = 0;
  // "<caption> <percent>%", or "即将完成..." past 97 with caption "即将完成:".
  virtual void SetProgressText(unsigned percent, const std::wstring& caption) = 0;
  // The end view: progress and buttons hidden, the logo shown.
  virtual void ShowFinished() = 0;
  virtual HWND GetWindow() = 0;
  // Asks the question of |type| (1 upgrade, 2 privacy reminder, 3 exit) over
  // |owner|, modally; each answer (1 to 7) is sent to |owner| as
  // kMsgMessageBoxAnswer.
  virtual void AskUser(int type, HWND owner) = 0;
};

// The caption text of SetProgressText.
std::wstring ProgressCaption(unsigned percent, const std::wstring& caption);

// The frame the wizard talks to: the UI library's when it took the skin,
// else the stand-in (unless another was set).
IInstallFrame& InstallFrame();
// Replaces the frame (tests); null restores the stand-in.
void SetInstallFrame(IInstallFrame* frame);
