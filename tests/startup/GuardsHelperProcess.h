#pragma once

#include <windows.h>

#include <string>

#include "common/Handle.h"

// The first-instance helper program (GuardsFirstInstance.cpp) as a child
// process; killed on destruction when still running.
class CHelperProcess {
 public:
  static constexpr UINT kMsgReport = WM_APP + 1;

  CHelperProcess() = default;
  ~CHelperProcess();
  CHelperProcess(const CHelperProcess&) = delete;
  CHelperProcess& operator=(const CHelperProcess&) = delete;

  // Starts the helper with |arguments| and waits until it is ready; false
  // (and the helper's exit code in |exitCode|) when it ends first.
  bool Start(const std::wstring& arguments, DWORD* exitCode = nullptr);
  // Waits for the end; the exit code, or 0xDEAD on time-out.
  DWORD Wait(DWORD milliseconds = 20000);
  void Kill();

 private:
  CHandle process_;
};
