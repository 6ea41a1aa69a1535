/*
 * Keeps the setup thread's windows answering while it waits, by dispatching queued messages
 * between waits.
 */
#include "testing/client_setup/MessagePause.h"

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PauseWithMessages(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpMessages();
    // Unsigned subtraction stays right when the tick count wraps.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds - elapsed, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}
