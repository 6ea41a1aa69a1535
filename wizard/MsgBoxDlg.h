#pragma once

#include <windows.h>

#include "skin/SkinLoad.h"
#include "wizard/BoundControls.h"

class CSiteEventSink;

// The start page's questions drawn by the UI library from
// "Messagebox.xml", run modally from the main window's template over the
// start page: type 1 the upgrade question, 2 the privacy reminder, 3 the
// exit question. Each answer (1 to 7) is sent to the owner as
// kMsgMessageBoxAnswer; the close button ends the box with no answer.
class CMsgBoxDlg {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 260;
  // How the box ended: 1 after answers 1, 3 and 6, 2 by its close button.
  enum Ending : int { kEndedAnswered = 1, kEndedClosed = 2 };

  CMsgBoxDlg(int type, HWND owner);
  ~CMsgBoxDlg();
  CMsgBoxDlg(const CMsgBoxDlg&) = delete;
  CMsgBoxDlg& operator=(const CMsgBoxDlg&) = delete;

  // Runs the box; false when the library could not build it (nothing was
  // asked then).
  bool DoModal();
  // What the library's event 1 does (the box's buttons).
  void OnEvent(UINT message, WPARAM id);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnInitDialog();
  void Answer(int answer, bool end);

  int type_;
  HWND owner_;
  HWND window_ = nullptr;
  bool built_ = false;
  UiView view_;
  CBoundControls controls_;
  CSiteEventSink* sink_ = nullptr;
};
