/*
 * Gives tests a hidden message-only window with their own window procedure, and a wait that
 * dispatches this thread's pending messages between polls until a condition holds.
 */
#include "tests/support/MessageWindow.h"

#include "tests/support/TestWait.h"

HWND CreateMessageWindow(const wchar_t* className, WNDPROC proc) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  return CreateWindowW(className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

void PumpMessagesUntil(const std::function<bool()>& done, DWORD limitMs) {
  testwait::Until([&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return done();
  }, limitMs);
}
