#pragma once

#include <windows.h>

// Dispatches the messages already waiting for this thread.
void PumpMessages();

// Waits |milliseconds| while dispatching this thread's messages, so that a
// window of the setup stays responsive.
void PauseWithMessages(DWORD milliseconds);
