#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One report of a client setup, as the receiving window saw it.
struct SetupReport {
  bool posted = false;     // message 3029 rather than WM_COPYDATA
  ULONG_PTR code = 0;      // dwData, or wParam
  DWORD value = 0;         // the 4-byte data, or lParam
  DWORD dataSize = 0;      // cbData of WM_COPYDATA
  bool mutexHeld = false;  // the install mutex existed on arrival
};

// "copydata 0x0E15 40", "copydata 0x0E16", "posted 0x0E10 0", ...; a data
// size other than 0 or 4 is spelt out.
std::string Describe(const SetupReport& report);
std::vector<std::string> Describe(const std::vector<SetupReport>& reports);

// True when the setup's install mutex exists now.
bool InstallMutexExists();

// A message-only window of the calling thread that records the reports it
// receives.
class CSetupReceiver {
 public:
  CSetupReceiver();
  ~CSetupReceiver();
  CSetupReceiver(const CSetupReceiver&) = delete;
  CSetupReceiver& operator=(const CSetupReceiver&) = delete;

  HWND Window() const { return window_; }
  const std::vector<SetupReport>& Reports() const { return reports_; }
  void Clear() { reports_.clear(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  std::vector<SetupReport> reports_;
};
