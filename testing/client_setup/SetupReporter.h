#pragma once

#include <windows.h>

// Reports the setup's progress to the installer's window: WM_COPYDATA sent
// with a time-out (a dead receiver cannot hold the setup up), or, in the
// posted variant, message 3029 with the code and value. Without a window
// nothing is reported.
class CSetupReporter {
 public:
  CSetupReporter(HWND target, bool postMessages) : target_(target), post_(postMessages) {}

  // The window named as the sender of WM_COPYDATA (may stay null).
  void SetSender(HWND sender) { sender_ = sender; }

  void Started();
  void Progress(DWORD percent);
  void Succeeded();
  void Finished();

 private:
  void Report(ULONG_PTR code, const DWORD* value);

  HWND target_;
  bool post_;
  HWND sender_ = nullptr;
};
