#pragma once

#include <windows.h>

// A window driven by an object: a control or dialog item it subclasses (the
// replaced procedure gets every message the object leaves unhandled), or a
// child window it creates. Each message reaches ProcessMessage; whether it
// was handled is that call's own answer, so a dispatch nested inside another
// (a SendMessage from a handler) never disturbs the outer one.
class CWindowImpl {
 public:
  CWindowImpl() = default;
  // Destroys a window it created, or hands a subclassed one back; the
  // messages this causes go to the window's own procedure only.
  virtual ~CWindowImpl();
  CWindowImpl(const CWindowImpl&) = delete;
  CWindowImpl& operator=(const CWindowImpl&) = delete;

  // Takes over |window|'s messages; false when it is no window or is
  // already driven by an object.
  bool SubclassWindow(HWND window);
  // Hands the window its own procedure back; the window stays.
  HWND UnsubclassWindow();
  // Creates a window of the skinned child class; null on failure.
  HWND Create(HWND parent, const RECT& rect, DWORD style, DWORD exStyle = 0);
  // Destroys a window this object created, or unsubclasses one it took over.
  void Detach();

  HWND Hwnd() const { return hwnd_; }

 protected:
  // Handles |message| and stores its answer in |result|; false leaves the
  // message to the window's own procedure.
  virtual bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
  // Called after the window's last message (WM_NCDESTROY); nothing by default.
  virtual void OnFinalMessage() {}
  // The window's own procedure for |message|.
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static CWindowImpl* FromWindow(HWND window);
  void Attach(HWND window);
  void Forget();

  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;  // null for a window this object created
  bool created_ = false;
  bool dying_ = false;  // the derived part is gone: only the window's own procedure runs
};
