#pragma once

#include <windows.h>

#include <string>

#include "engine/TaskObserver.h"
#include "skin/DrawBkg.h"

// The wizard's pages by id.
enum PageId : int {
  kStartPageId = 0,
  kInstallPageId = 2,
  kFinishPageId = 3,
};

// The preparation state: where the configuration stage stands.
enum PrepState : int {
  kPrepInitial = 0x3000,
  kPrepRunning = 0x3001,
  kPrepOver = 0x3002,
};

class IPage;

// What pages and tasks see of the main dialog. Called on the UI thread,
// except Notify, which any thread may call.
class IMainDialog : public ITaskObserver, public IDrawBkg {
 public:
  // Posts kMsgTaskNotify (wParam code, lParam param) to the main window.
  void Notify(int code, int param) override = 0;
  virtual HWND GetHwnd() = 0;
  // Asks the current page; when it consents the window goes and the loop
  // ends with |exitCode|. Answers the page's consent.
  virtual int Close(int exitCode) = 0;
  // Ends the window and the loop (with 1) without asking.
  virtual void ExitNow() = 0;
  // The main window's client area less the caption row; false when there
  // is no window.
  virtual bool GetPageRect(RECT* rect) = 0;
  virtual IPage* FindPage(int id) = 0;
  virtual IPage* ShowPage(int id) = 0;
  virtual int GetCurrentPageId() = 0;
  virtual IPage* GetCurrentPage() = 0;
  // Paints the whole background into |dc| offset by |child|'s place.
  virtual void PaintBkgUnder(HDC dc, HWND child) = 0;
  virtual int GetResult() = 0;
  virtual int GetPrepState() = 0;
  virtual bool IsPrepDone() = 0;
  virtual void SetResult(int result) = 0;
  virtual void ShowMain(int show) = 0;
  virtual void ShowBalloon(bool show, const std::wstring& text, UINT timeoutMs) = 0;
  virtual void EnableCloseButton(bool enable) = 0;
  virtual void SetTempPackage(bool temp) = 0;
  virtual bool IsTempPackage() = 0;
};

// A page of the wizard: a child dialog of the main window.
class IPage : public ITaskObserver {
 public:
  void Notify(int code, int param) override = 0;
  virtual void SetOwner(IMainDialog* owner) = 0;
  virtual HWND GetHwnd() = 0;
  virtual bool Create(HWND parent, const RECT& rect) = 0;
  virtual int GetId() = 0;
  virtual void OnShow() {}
  virtual void OnBeforeShow() {}
  virtual void InvalidateChildren(bool erase) = 0;
  // Non-zero when the wizard may close now.
  virtual int CanExit() { return 1; }
};
