#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "common/FileHold.h"
#include "resources/Codes.h"

class CProduct;

// The client setup's side of the installation: its parameter text, its
// launch through the trusted-file gate, the watch of its mutex and the
// messages it exchanges with the install page.

inline constexpr wchar_t kSetupMutexName[] = L"daviziru_Install";

// The setup's parameter text: |baseText| parsed, "/S" set, credentials,
// "/runas" and "/admin" removed, "/Show" set unless silent, then
// " /NOTIFYWND=<window>  /D=<folder>" (the folder last and unquoted).
std::wstring BuildSetupParameters(const std::wstring& baseText, bool silent, HWND notifyWindow,
                                  const std::wstring& installDirectory);

// The window named by "/NOTIFYWND=" in a parameter text, or null.
HWND NotifyWindowFromParameters(const std::wstring& parameters);

// The installer's own arguments: its command line without the program name.
std::wstring OwnArguments();

// Prepares the setup's start on the product descriptor: the setup's file
// version becomes Version; an installed client that is newer refuses
// (event 132, refusal text string 145; answers false). Otherwise fills
// |parameters| (event 123) and answers true.
bool PrepareSetupStart(CProduct& product, const std::wstring& downloadedPath, HWND notifyWindow,
                       bool silent, std::wstring* parameters);

// Timings and the first-aid offer of the watch; tests shorten and replace.
struct SetupWatchSettings {
  DWORD pollMs = 1000;
  DWORD appearLimitMs = 10000;
  DWORD runLimitMs = 3000000;
  // Called when the mutex never appeared: the first-aid offer.
  std::function<void()> offerFirstAid;
  // Starts the verified setup; the shell's "open" when not set.
  std::function<HANDLE(const std::wstring& path, const std::wstring& parameters)> start;
};

// Starts the setup (after the trusted-file gate) and watches its mutex
// until it is gone; finally sends 0x0E17 to the notification window.
// False when the setup could not be started. |hold|, when given, is the
// caller's hold on the setup from an earlier check; it ends once the setup
// has started.
bool LaunchAndWatchSetup(const std::wstring& setupPath, const std::wstring& parameters,
                         const SetupWatchSettings& settings = SetupWatchSettings(),
                         CFileHold* hold = nullptr);

// Shows the first-aid offer; true when the user accepts.
bool AskToRunFirstAid();

// Starts the installed client with "/from=Installer".
void LaunchInstalledClient();
