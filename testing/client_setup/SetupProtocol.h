#pragma once

#include <windows.h>

// What the installer and a client setup agree on.
namespace setup_protocol {

// Held by the setup for as long as it works.
inline constexpr wchar_t kInstallMutex[] = L"daviziru_Install";

// Report codes: dwData of WM_COPYDATA, or wParam of kReportMessage.
inline constexpr ULONG_PTR kStarted = 0x0E10;   // posted variant only
inline constexpr ULONG_PTR kProgress = 0x0E15;  // data: 4-byte percent
inline constexpr ULONG_PTR kSucceeded = 0x0E16;
inline constexpr ULONG_PTR kFinished = 0x0E17;  // always the last report

// The posted variant: wParam is the code, lParam the value.
inline constexpr UINT kReportMessage = 3029;

// A receiver that does not answer within this time is skipped.
inline constexpr UINT kSendTimeoutMs = 1000;

}  // namespace setup_protocol
