#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/client_setup/AppPathGuard.h"
#include "tests/client_setup/SetupProcess.h"
#include "tests/client_setup/SetupReceiver.h"
#include "tests/support/TestFiles.h"

// What one run of the setup needs: a receiver window, an install folder
// with blanks whose parent does not exist yet, and a clean App Paths entry.
class CSetupScene {
 public:
  std::wstring Folder() const { return temp_.Path() + L"\\Orv Setups\\Orv Client With Blanks"; }
  HWND Window() const { return receiver_.Window(); }
  std::vector<std::string> Reports() const { return Describe(receiver_.Reports()); }
  const std::vector<SetupReport>& RawReports() const { return receiver_.Reports(); }

  // Runs the setup with |switches| the way the installer does.
  SetupProcessResult Run(const std::wstring& switches, DWORD limitMs = 30000,
                         const std::function<void()>& onPoll = nullptr) {
    receiver_.Clear();
    return RunClientSetup(SetupArguments(switches, Window(), Folder()), limitMs, onPoll);
  }

 private:
  testfiles::CTempFolder temp_;
  CAppPathGuard appPath_;
  CSetupReceiver receiver_;
};

// The reports of a successful run, WM_COPYDATA variant.
std::vector<std::string> SuccessReports();

// The demo client is in |folder| (the signed doubles' bytes) and registered.
void ExpectClientInstalled(const std::wstring& folder);
// Nothing of the client is in |folder| (which may be absent) or registered.
void ExpectClientAbsent(const std::wstring& folder);
