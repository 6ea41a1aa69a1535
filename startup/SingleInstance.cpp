/*
 * Marks the single running installer with a named mutex, then finds and nudges an earlier
 * instance's main window by its class.
 */
#include "startup/SingleInstance.h"

#include "common/Handle.h"
#include "startup/SingleInstanceMutexes.h"

bool FindRunningInstance(HWND* window) {
  if (window) *window = nullptr;
  // When the mutex already exists the handle still opens but ownership is not taken; the last
  // error tells the two cases apart.
  CHandle mutex(CreateMutexW(nullptr, TRUE, kInstanceMutexName));
  if (!mutex.Valid()) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    mutex.Reset();
    if (window) *window = FindWindowW(kMainWindowClassName, nullptr);
    return true;
  }
  // Handing the handle over keeps the mutex held for the whole run.
  CInstallMutex::Instance().Add(mutex.Release());
  return false;
}

bool ActivateRunningInstance(HWND window) {
  if (window == nullptr || !IsWindow(window) || !IsWindowVisible(window)) return false;
  return PostMessageW(window, kMsgAnotherInstanceStarted, 0, 0) != FALSE;
}

bool FindAndActivateRunningInstance() {
  HWND window = nullptr;
  if (!FindRunningInstance(&window)) return false;
  ActivateRunningInstance(window);
  return true;
}

ATOM RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXW dialogClass = {};
  dialogClass.cbSize = sizeof(dialogClass);
  // #32770 is the system dialog class; copying it under a new name lets a later start find the
  // main dialog by its class.
  if (!GetClassInfoExW(nullptr, L"#32770", &dialogClass)) return 0;
  dialogClass.hInstance = instance;
  dialogClass.lpszClassName = kMainWindowClassName;
  return RegisterClassExW(&dialogClass);
}
