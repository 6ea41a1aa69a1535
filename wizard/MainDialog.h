#pragma once

#include <windows.h>

// The main window's class, which a second start looks for.
constexpr const wchar_t* kMainWindowClassName = L"QOrvInstallerMainWnd";

// Shows the installer's main window with |showCommand| and runs the UI
// thread's message loop until the window is closed.
void RunMainDialogLoop(HINSTANCE instance, int showCommand);
