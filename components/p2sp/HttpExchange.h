#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "components/p2sp/InternetSession.h"

// What the server answered to one GET.
struct HttpAnswer {
  DWORD status = 0;
  bool hasLength = false;  // Content-Length
  uint64_t length = 0;
  bool hasRange = false;  // Content-Range "bytes first-last/total" of a 206
  uint64_t rangeFirst = 0;
  uint64_t rangeTotal = 0;  // 0 when the server wrote "*"
  std::wstring location;    // Location of a redirect, as sent
};

enum class ReadOutcome { kData, kEnd, kNothingYet, kBroken };

// One GET over a task's session, from a byte offset on, and its body.
class CHttpExchange {
 public:
  explicit CHttpExchange(CInternetSession& session) : session_(session) {}

  // Sends the request ("Range: bytes=offset-" when offset is not 0); false
  // when no answer came (refused, reset, timed out or cancelled).
  bool Send(const std::wstring& address, uint64_t offset, HttpAnswer* answer);
  // The next bytes of the body. Waits at most the session's wait slice:
  // kNothingYet when none came within it.
  ReadOutcome Read(char* buffer, DWORD size, DWORD* read);

 private:
  bool Open(const std::wstring& address);
  void ReadAnswer(HttpAnswer* answer) const;

  CInternetSession& session_;
  std::unique_ptr<CChildHandle> connection_;
  std::unique_ptr<CChildHandle> request_;
};

// Parses a Content-Range value; false unless it is "bytes a-b/total" (or
// "bytes a-b/*") with a <= b.
bool ParseContentRange(const std::wstring& value, uint64_t* first, uint64_t* total);
