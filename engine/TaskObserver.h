#pragma once

#include <windows.h>

#include "resources/Codes.h"

// The receiver of task notifications, called on the task's worker thread.
class ITaskObserver {
 public:
  virtual ~ITaskObserver() = default;
  virtual void Notify(int code, int param) = 0;
};

// Posts every notification to a window as message 2025 (wParam = code,
// lParam = param), so the reaction runs on that window's thread.
class CWindowNotifier : public ITaskObserver {
 public:
  explicit CWindowNotifier(HWND window) : window_(window) {}
  void Notify(int code, int param) override {
    PostMessageW(window_, kMsgTaskNotify, static_cast<WPARAM>(code), static_cast<LPARAM>(param));
  }

 private:
  HWND window_;
};
