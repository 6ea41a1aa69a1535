/*
 * Receives and formats the client setup's reports. CSetupReceiver registers a window class once,
 * creates a message-only window with itself as the creation parameter, and its procedure turns
 * each WM_COPYDATA or posted report message into a SetupReport. Each report notes whether the
 * install mutex existed when it arrived. Describe renders reports as the short texts the tests
 * compare against, and the window only receives while its thread dispatches messages.
 */
#include "tests/client_setup/SetupReceiver.h"

#include <cstdio>
#include <cstring>

#include "common/Handle.h"

namespace {

constexpr wchar_t kClassName[] = L"OrvSetupReportReceiver";
// The message number of posted reports; wParam carries the code and lParam the value.
constexpr UINT kReportMessage = 3029;

// GetClassInfoExW succeeding means the class is already registered in this module, so later
// receivers reuse it.
void RegisterOnce(WNDPROC procedure) {
  WNDCLASSEXW windowClass = {sizeof(windowClass)};
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
}

// The value is taken only when exactly four bytes arrive; any other size leaves it 0 and keeps
// dataSize, so Describe can spell the size out.
SetupReport FromCopyData(const COPYDATASTRUCT& data) {
  SetupReport report;
  report.code = data.dwData;
  report.dataSize = data.cbData;
  if (data.cbData == sizeof(DWORD) && data.lpData) std::memcpy(&report.value, data.lpData, 4);
  return report;
}

}  // namespace

// Code 0x0E15 with four bytes holding 40 gives "copydata 0x0E15 40"; with no data, "copydata
// 0x0E15"; with 8 bytes, "copydata 0x0E15 with 8 bytes".
std::string Describe(const SetupReport& report) {
  char text[96];
  if (report.posted) {
    std::snprintf(text, sizeof(text), "posted 0x%04X %lu", static_cast<unsigned>(report.code),
                  report.value);
  } else if (report.dataSize == sizeof(DWORD)) {
    std::snprintf(text, sizeof(text), "copydata 0x%04X %lu", static_cast<unsigned>(report.code),
                  report.value);
  } else if (report.dataSize == 0) {
    std::snprintf(text, sizeof(text), "copydata 0x%04X", static_cast<unsigned>(report.code));
  } else {
    std::snprintf(text, sizeof(text), "copydata 0x%04X with %lu bytes",
                  static_cast<unsigned>(report.code), report.dataSize);
  }
  return text;
}

std::vector<std::string> Describe(const std::vector<SetupReport>& reports) {
  std::vector<std::string> texts;
  for (const SetupReport& report : reports) texts.push_back(Describe(report));
  return texts;
}

bool InstallMutexExists() {
  // Opening succeeds only while some process holds a handle to the mutex; this handle is closed on
  // return.
  CHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, L"daviziru_Install"));
  return mutex.Valid();
}

CSetupReceiver::CSetupReceiver() {
  RegisterOnce(Procedure);
  // HWND_MESSAGE makes the window message-only, and passing this as the creation parameter lets
  // the procedure find its receiver.
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
}

CSetupReceiver::~CSetupReceiver() {
  if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK CSetupReceiver::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  // The receiver pointer is stored on WM_NCCREATE; messages that arrive before it see a null self
  // and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<CSetupReceiver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_COPYDATA) {
    SetupReport report = FromCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    // The mutex is checked on arrival, while the sender of WM_COPYDATA is still waiting for the
    // reply.
    report.mutexHeld = InstallMutexExists();
    self->reports_.push_back(report);
    // TRUE tells the sender that the data was handled.
    return TRUE;
  }
  if (self && message == kReportMessage) {
    SetupReport report;
    report.posted = true;
    report.code = wParam;
    // Only the low 32 bits of lParam are kept as the value.
    report.value = static_cast<DWORD>(lParam);
    report.mutexHeld = InstallMutexExists();
    self->reports_.push_back(report);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
