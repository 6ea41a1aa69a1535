#pragma once

#include <windows.h>

// Notification codes of the download and install tasks.
enum TaskNotification : int {
  kNotifyDownloadFailed = 4096,
  kNotifyDownloadTimedOut = 4097,  // no progress, or an engine error
  kNotifyProgress = 4098,
  kNotifyComplete = 4099,
  kNotifySetupFailed = 8192,
  kNotifySetupNotStarted = 8195,  // follows 8192
  kNotifyPreparationOver = 0x3002,
};

// Tags echoed by the download tasks.
enum DownloadTag : int {
  kTagConfigurationCabinet = 256,
  kTagClientPackage = 258,
};

// The window message that carries a task notification to the UI thread.
inline constexpr UINT kTaskNotifyMessage = 2025;

// The receiver of task notifications, called on the task's worker thread.
class IPage {
 public:
  virtual ~IPage() = default;
  virtual void Notify(int code, int param) = 0;
};

// Posts every notification to a window as message 2025 (wParam = code,
// lParam = param), so the reaction runs on that window's thread.
class CWindowNotifier : public IPage {
 public:
  explicit CWindowNotifier(HWND window) : window_(window) {}
  void Notify(int code, int param) override {
    PostMessageW(window_, kTaskNotifyMessage, static_cast<WPARAM>(code), static_cast<LPARAM>(param));
  }

 private:
  HWND window_;
};
