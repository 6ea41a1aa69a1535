#pragma once

#include <windows.h>

#include <string>

#include "skin/SkinLoad.h"
#include "wizard/BoundControls.h"
#include "wizard/InstallFrame.h"

class CSiteEventSink;

// The install frame drawn by the UI library from "MainFrame.xml": the
// window the user sees while the client is downloaded and installed (the
// main window is hidden then), with a slide show, a caption with the
// percentage, and its own close and minimise buttons. Its questions are
// the library's message box (CMsgBoxDlg). When the library cannot build
// the layout, the stand-in frame takes every call.
class CNewMainDlg : public IInstallFrame {
 public:
  static constexpr UINT_PTR kFadeTimer = 1003;
  static constexpr UINT_PTR kSlideTimer = 1004;
  static constexpr UINT_PTR kShowTimer = 1005;
  static constexpr UINT_PTR kHideTimer = 2001;
  static constexpr wchar_t kClassName[] = L"OrvNewInstaller";

  CNewMainDlg() = default;
  ~CNewMainDlg() override;
  CNewMainDlg(const CNewMainDlg&) = delete;
  CNewMainDlg& operator=(const CNewMainDlg&) = delete;

  // The main dialog, which the frame's close button asks.
  void SetMainWindow(HWND main) { main_ = main; }

  void Create() override;
  void Show(bool show) override;
  void DisableClose() override;
  void SetProgressText(unsigned percent, const std::wstring& caption) override;
  void ShowFinished() override;
  HWND GetWindow() override { return window_; }
  void AskUser(int type, HWND owner) override;

  int SlideIndex() const { return slide_; }
  int Alpha() const { return alpha_; }
  // Whether the library built the layout (otherwise the stand-in works).
  bool HasView() const { return static_cast<bool>(view_.document); }
  // What the library's event 1 does (the frame's buttons).
  void OnEvent(UINT message, WPARAM id);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool MakeWindow();
  bool BuildLayout();
  void OnTimer(UINT_PTR id);
  void ShowSlide();
  IInstallFrame* StandIn() const;

  HWND window_ = nullptr;
  HWND main_ = nullptr;
  bool attempted_ = false;
  UiView view_;
  CBoundControls controls_;
  CSiteEventSink* sink_ = nullptr;
  int slide_ = 1;
  int alpha_ = 128;
};

CNewMainDlg& NewMainDialog();
