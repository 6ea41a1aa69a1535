#pragma once

#include <windows.h>

// A window that sees its thread's messages before they are dispatched.
class IThreadMessageFilter {
 public:
  // True when |message| was dealt with and must not be dispatched.
  virtual bool PreTranslateMessage(MSG* message) = 0;

 protected:
  ~IThreadMessageFilter() = default;
};

// Registers |filter| with the calling thread: every message the thread
// takes from its queue (by any message loop, a dialog's or a message box's
// included) passes the thread's filters first, newest first. False when the
// thread's message hook cannot be set.
bool AddMessageFilter(IThreadMessageFilter* filter);
// Unregisters |filter|; the hook goes with the thread's last filter.
void RemoveMessageFilter(IThreadMessageFilter* filter);
