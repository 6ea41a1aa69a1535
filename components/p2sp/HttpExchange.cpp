#include "components/p2sp/HttpExchange.h"

#include <vector>


namespace {

// Redirects are not followed by WinINet: the download job decides.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                INTERNET_FLAG_NO_UI | INTERNET_FLAG_PRAGMA_NOCACHE |
                                INTERNET_FLAG_NO_AUTO_REDIRECT;
// The longest Location value taken; a longer one is not followed.
constexpr DWORD kLocationChars = 2048;

// A header as text: 64-bit lengths do not fit WinINet's number form.
bool QueryText(HINTERNET request, DWORD what, std::wstring* value) {
  wchar_t buffer[128];
  DWORD size = sizeof(buffer);
  if (!HttpQueryInfoW(request, what, buffer, &size, nullptr)) return false;
  value->assign(buffer, size / sizeof(wchar_t));
  return true;
}

// A decimal number of at most 19 digits (no sign, no blanks inside).
bool ParseNumber(const std::wstring& text, uint64_t* value) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t result = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    result = result * 10 + static_cast<uint64_t>(c - L'0');
  }
  *value = result;
  return true;
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// Some WinINet builds report a receive time-out as the socket's WSAETIMEDOUT.
constexpr DWORD kSocketTimedOut = 10060;

constexpr DWORD kTimerSlackMs = 100;

bool IsTimeout(DWORD error) { return error == ERROR_INTERNET_TIMEOUT || error == kSocketTimedOut; }

void SetWaitSlice(HINTERNET request, DWORD ms) {
  InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms));
  InternetSetOptionW(request, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &ms, sizeof(ms));
}

}  // namespace

bool ParseContentRange(const std::wstring& value, uint64_t* first, uint64_t* total) {
  const std::wstring text = Trimmed(value);
  if (text.compare(0, 6, L"bytes ") != 0) return false;
  const size_t dash = text.find(L'-', 6), slash = text.find(L'/', 6);
  if (dash == std::wstring::npos || slash == std::wstring::npos || slash < dash) return false;
  uint64_t a = 0, b = 0, t = 0;
  if (!ParseNumber(Trimmed(text.substr(6, dash - 6)), &a)) return false;
  if (!ParseNumber(Trimmed(text.substr(dash + 1, slash - dash - 1)), &b) || b < a) return false;
  const std::wstring totalText = Trimmed(text.substr(slash + 1));
  if (totalText != L"*" && (!ParseNumber(totalText, &t) || t <= b)) return false;
  *first = a;
  *total = t;
  return true;
}

bool CHttpExchange::Open(const std::wstring& address) {
  URL_COMPONENTSW parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  parts.dwExtraInfoLength = 1;
  if (!InternetCrackUrlW(address.c_str(), 0, 0, &parts) || parts.dwHostNameLength == 0) return false;
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
  object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (object.empty()) object = L"/";
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  connection_ = std::make_unique<CChildHandle>(
      session_, InternetConnectW(session_.Get(), host.c_str(), parts.nPort, nullptr, nullptr,
                                 INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection_->Get()) return false;
  session_.ApplyTimeouts(connection_->Get());
  request_ = std::make_unique<CChildHandle>(
      session_, HttpOpenRequestW(connection_->Get(), L"GET", object.c_str(), nullptr, nullptr, nullptr,
                                 kRequestFlags | (secure ? INTERNET_FLAG_SECURE : 0), 0));
  return request_->Get() != nullptr;
}

// Waits for the answer in growing steps (the wait slice, doubled each
// time, within the answer time-out), asking again after each: a blocking
// wait stays short while the answer is quick, and the receive time-out it
// leaves on the connection keeps the body's waits as short.
bool CHttpExchange::Send(const std::wstring& address, uint64_t offset, HttpAnswer* answer) {
  const EngineSettings& settings = session_.Settings();
  const std::wstring range =
      offset == 0 ? L"" : L"Range: bytes=" + std::to_wstring(offset) + L"-\r\n";
  const DWORD start = GetTickCount();
  for (DWORD wait = settings.waitSliceMs;; wait *= 2) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= settings.answerTimeoutMs || !Open(address)) return false;
    const DWORD left = settings.answerTimeoutMs - spent;
    if (wait > left) wait = left;
    SetWaitSlice(request_->Get(), wait);
    if (!session_.BeginBlockingCall()) return false;
    const DWORD called = GetTickCount();
    const BOOL sent = HttpSendRequestW(request_->Get(), range.empty() ? nullptr : range.c_str(),
                                       static_cast<DWORD>(range.size()), nullptr, 0);
    const DWORD took = GetTickCount() - called;
    if (!session_.EndBlockingCall()) return false;
    if (sent) break;
    // Only a wait that ran out is asked again (WinINet builds differ in the
    // error they give it); a refusal or a reset is not.
    if (took + kTimerSlackMs < wait) return false;
  }
  ReadAnswer(answer);
  return answer->status != 0;
}

void CHttpExchange::ReadAnswer(HttpAnswer* answer) const {
  *answer = HttpAnswer();
  DWORD status = 0, size = sizeof(status);
  if (HttpQueryInfoW(request_->Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                     nullptr)) {
    answer->status = status;
  }
  std::wstring text;
  if (QueryText(request_->Get(), HTTP_QUERY_CONTENT_LENGTH, &text)) {
    answer->hasLength = ParseNumber(Trimmed(text), &answer->length);
  }
  if (QueryText(request_->Get(), HTTP_QUERY_CONTENT_RANGE, &text)) {
    answer->hasRange = ParseContentRange(text, &answer->rangeFirst, &answer->rangeTotal);
  }
  std::vector<wchar_t> location(kLocationChars);
  DWORD bytes = kLocationChars * sizeof(wchar_t);
  if (HttpQueryInfoW(request_->Get(), HTTP_QUERY_LOCATION, location.data(), &bytes, nullptr)) {
    answer->location = Trimmed(std::wstring(location.data(), bytes / sizeof(wchar_t)));
  }
}

ReadOutcome CHttpExchange::Read(char* buffer, DWORD size, DWORD* read) {
  *read = 0;
  DWORD available = 0;
  if (!InternetQueryDataAvailable(request_->Get(), &available, 0, 0)) {
    return IsTimeout(GetLastError()) ? ReadOutcome::kNothingYet : ReadOutcome::kBroken;
  }
  if (available == 0) return ReadOutcome::kEnd;
  // Only what is there: a read never waits for a full buffer.
  if (!InternetReadFile(request_->Get(), buffer, available < size ? available : size, read)) {
    return IsTimeout(GetLastError()) ? ReadOutcome::kNothingYet : ReadOutcome::kBroken;
  }
  return *read == 0 ? ReadOutcome::kEnd : ReadOutcome::kData;
}
