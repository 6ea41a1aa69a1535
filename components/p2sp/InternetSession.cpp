/*
 * Owns a task's WinINet session handle and the cancel handshake around it. The worker brackets
 * each blocking call with BeginBlockingCall and EndBlockingCall, while Cancel, from another
 * thread, always sets cancelled_ but closes the session only during such a call. closed_ records
 * that close, so CloseChild and the destructor skip their closes afterwards.
 */
#include "components/p2sp/InternetSession.h"

namespace {

void SetTimeout(HINTERNET handle, DWORD option, DWORD ms) {
  InternetSetOptionW(handle, option, &ms, sizeof(ms));
}

}  // namespace

// Skipped when Cancel already closed the session handle.
CInternetSession::~CInternetSession() {
  if (session_ && !closed_) InternetCloseHandle(session_);
}

bool CInternetSession::Open(const EngineSettings& settings) {
  settings_ = settings;
  session_ = InternetOpenW(L"OrvP2SP", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session_) return false;
  // Per-session values: the process-wide WinINet defaults are the host's.
  ApplyTimeouts(session_);
  return true;
}

void CInternetSession::ApplyTimeouts(HINTERNET handle) const {
  SetTimeout(handle, INTERNET_OPTION_CONNECT_TIMEOUT, settings_.connectTimeoutMs);
  SetTimeout(handle, INTERNET_OPTION_SEND_TIMEOUT, settings_.sendTimeoutMs);
  SetTimeout(handle, INTERNET_OPTION_DATA_SEND_TIMEOUT, settings_.sendTimeoutMs);
  SetTimeout(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, settings_.answerTimeoutMs);
  SetTimeout(handle, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, settings_.answerTimeoutMs);
}

bool CInternetSession::BeginBlockingCall() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cancelled_) return false;
  inCall_ = true;
  return true;
}

bool CInternetSession::EndBlockingCall() {
  std::lock_guard<std::mutex> lock(mutex_);
  inCall_ = false;
  return !closed_;
}

void CInternetSession::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  // Outside a blocking call nothing is closed: the flag alone makes the next BeginBlockingCall
  // fail, and the destructor closes the handle later.
  if (!inCall_ || !session_ || closed_) return;
  InternetCloseHandle(session_);
  closed_ = true;
}

bool CInternetSession::Cancelled() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

void CInternetSession::CloseChild(HINTERNET handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!closed_) InternetCloseHandle(handle);
}
