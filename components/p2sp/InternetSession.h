#pragma once

#include <windows.h>
#include <wininet.h>

#include <mutex>

#include "components/p2sp/EngineSettings.h"

// One task's WinINet session with its time-outs. Only the worker uses its
// handles; Cancel, from any thread, closes the session while the worker
// waits for an answer, which cuts that wait where WinINet allows it. The
// worker learns of it when the call returns and touches no handle of the
// session after that.
class CInternetSession {
 public:
  CInternetSession() = default;
  ~CInternetSession();
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

  bool Open(const EngineSettings& settings);
  HINTERNET Get() const { return session_; }
  const EngineSettings& Settings() const { return settings_; }
  // Gives |connection| the session's time-outs (WinINet may take them from
  // the connection rather than from the session).
  void ApplyTimeouts(HINTERNET connection) const;

  // Around a call that may block for the answer time-out: false from Begin
  // when the task is cancelled, false from End when Cancel closed the
  // session meanwhile.
  bool BeginBlockingCall();
  bool EndBlockingCall();
  void Cancel();
  bool Cancelled();

  // Closes a handle made on this session, unless Cancel took it already.
  void CloseChild(HINTERNET handle);

 private:
  std::mutex mutex_;
  HINTERNET session_ = nullptr;
  EngineSettings settings_;
  bool inCall_ = false;
  bool cancelled_ = false;
  bool closed_ = false;
};

// A connection or request handle of a CInternetSession.
class CChildHandle {
 public:
  CChildHandle(CInternetSession& session, HINTERNET handle) : session_(session), handle_(handle) {}
  ~CChildHandle() {
    if (handle_) session_.CloseChild(handle_);
  }
  CChildHandle(const CChildHandle&) = delete;
  CChildHandle& operator=(const CChildHandle&) = delete;
  HINTERNET Get() const { return handle_; }

 private:
  CInternetSession& session_;
  HINTERNET handle_;
};
