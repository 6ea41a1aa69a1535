#pragma once

#include <windows.h>

#include <functional>
#include <string>

// ClientSetup.exe of this build, and the signed client doubles it carries.
std::wstring ClientSetupPath();
std::wstring SignedDoublePath(const std::wstring& name);

// The installer's way of writing the setup's command line: its switches,
// the window for reports, and the folder last after two blanks, unquoted.
std::wstring SetupArguments(const std::wstring& switches, HWND notifyWindow,
                            const std::wstring& folder);

struct SetupProcessResult {
  bool started = false;
  bool ended = false;  // by itself, within the time limit
  DWORD exitCode = 0;
  DWORD elapsedMs = 0;
  bool mutexSeen = false;   // the install mutex existed at a poll while it ran
  bool windowSeen = false;  // it showed a visible top-level window
};

// Starts ClientSetup.exe with |arguments| and dispatches this thread's
// messages (the receiver's reports among them) until it ends, polling every
// 50 ms; |onPoll| runs at each poll while it runs. After |limitMs| it is
// ended. Messages it posted are dispatched before returning.
SetupProcessResult RunClientSetup(const std::wstring& arguments, DWORD limitMs = 30000,
                                  const std::function<void()>& onPoll = nullptr);
