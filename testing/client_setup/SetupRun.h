#pragma once

#include <windows.h>

#include "testing/client_setup/SetupOptions.h"

// Exit codes of the setup.
enum SetupExitCode : int {
  kExitSuccess = 0,
  kExitBadFolder = 1,   // no /D=, or not an absolute path
  kExitFailSwitch = 2,  // /TestFail
  kExitBusy = 3,        // another setup holds the install mutex
  kExitFolder = 4,      // the folder could not be made
  kExitFiles = 5,       // a client file could not be written
  kExitVerify = 6,      // a written file does not hold the carried bytes
  kExitRegistry = 7,    // the App Paths entry could not be written
};

// Installs the demo client as |options| ask, reporting to the installer.
int RunSetup(const SetupOptions& options, HINSTANCE instance);
