#pragma once

#include <windows.h>

#include "resources/Codes.h"
#include "wizard/MainDialog.h"

// The installer's single-instance mark: a named mutex held for the whole
// run and the main window class (kMainWindowClassName) that a later start
// can find.
constexpr const wchar_t* kInstanceMutexName = L"QOrvSafeInstallerMutex";

// True when another instance holds the instance mutex; |window| receives
// its main window (or null). Otherwise this process now holds the mutex
// (kept in CInstallMutex) and the answer is false, also when the mutex
// cannot be created at all.
bool FindRunningInstance(HWND* window);

// Posts kMsgAnotherInstanceStarted to |window| when it is a visible window;
// true when posted.
bool ActivateRunningInstance(HWND window);

// The start-up step: true when another instance runs (it has been nudged
// to the front when its window is visible) and this start must end.
bool FindAndActivateRunningInstance();

// Registers kMainWindowClassName as a copy of the system dialog class under
// |instance|; the class atom, or 0 on failure.
ATOM RegisterMainWindowClass(HINSTANCE instance);
