#pragma once

#include <windows.h>

#include <functional>

// A message-only window of class |className| (registered on first use)
// whose messages go to |proc|, for tests that stand in for a page.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC proc);

// Dispatches this thread's messages until |done| holds or |limitMs| pass.
void PumpMessagesUntil(const std::function<bool()>& done, DWORD limitMs);
