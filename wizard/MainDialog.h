#pragma once

#include <windows.h>

// Shows the installer's main window with |showCommand| and runs the UI
// thread's message loop until the window is closed.
void RunMainDialogLoop(HINSTANCE instance, int showCommand);
