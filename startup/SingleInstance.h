#pragma once

#include <windows.h>

// The installer's single-instance mark: a named mutex held for the whole
// run and a main window class of its own that a later start can find.
constexpr const wchar_t* kInstanceMutexName = L"QOrvSafeInstallerMutex";
constexpr const wchar_t* kMainWindowClassName = L"QOrvInstallerMainWnd";
// Posted (wParam 0, lParam 0) to the running instance's main window when
// another start finds it: come to the front.
constexpr UINT kMsgAnotherInstanceStarted = 3027;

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
