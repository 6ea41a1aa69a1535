#pragma once

#include <windows.h>

#include <string>

// What a run of the setup was asked to do.
struct SetupOptions {
  bool silent = false;          // /S
  bool show = false;            // /Show
  HWND notifyWindow = nullptr;  // /NOTIFYWND=<decimal handle>
  std::wstring folder;          // /D=<folder>, empty when missing

  // Misbehaviour for tests (see ClientSetup.cpp).
  bool noMutex = false;
  bool crash = false;
  bool fail = false;
  bool postMessages = false;
  bool noEnd = false;
  DWORD hangSeconds = 0;
  DWORD stepDelayMs = 0;

  // The progress window is shown on request, and always when not silent.
  bool ShowsWindow() const { return show || !silent; }
};
