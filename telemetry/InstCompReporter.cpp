#include "telemetry/InstCompReporter.h"

#include <wininet.h>

#include "common/InternetHandle.h"
#include <process.h>

#include "Endpoints.h"
#include "net/DirectConnection.h"
#include "resources/StringTable.h"
#include "telemetry/OwnVersion.h"
#include "telemetry/StatisticsRequests.h"
#include "telemetry/StatisticsMachineId.h"

namespace {

constexpr DWORD kIdleMs = 1500;
constexpr DWORD kIdleSliceMs = 50;
constexpr DWORD kStopWaitMs = 5000;
constexpr DWORD kRequestFlags = 0x8440C100;

// Reports of a failure already told: "install failed" is not sent after them.
bool SetsFailureFlag(int status) {
  return status == kReportInstallCannotGoOn || status == kReportSetupChecksumMismatch ||
         status == kReportSetupSignatureRefused || status == kReportVersionLower ||
         status == kReportSetupNotStarted;
}

}  // namespace

// Never destroyed: a sending thread that outlived Stop's wait still uses
// the queue and its lock until the process ends, and the exit must not
// wait for it a second time.
CInstCompReporter& CInstCompReporter::Instance() {
  static CInstCompReporter* const reporter = new CInstCompReporter();
  return *reporter;
}

CInstCompReporter::CInstCompReporter() : from_(LoadResourceString(kStrDefaultChannel)) {}

void CInstCompReporter::Start() {
  if (thread_.Valid()) return;
  stop_ = 0;
  thread_.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, this, 0, nullptr)));
}

void CInstCompReporter::Stop() {
  stop_ = 1;
  if (!thread_.Valid()) return;
  // A worker that outlives the wait is left running; the reporter lives to
  // the process's end.
  if (WaitForSingleObject(thread_.Get(), kStopWaitMs) == WAIT_OBJECT_0) thread_.Reset();
}

void CInstCompReporter::Report(int status) {
  if (status == kReportInstallFailed && failureReported_) return;
  if (SetsFailureFlag(status)) failureReported_ = true;
  Queue(status, 0);
}

void CInstCompReporter::ReportWithTime(int status, int usetime) { Queue(status, usetime); }

void CInstCompReporter::SetFrom(const std::wstring& from) {
  if (from.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  from_ = from;
}

size_t CInstCompReporter::Pending() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

// The machine identifier may take long to compute (every device probed
// when no cached value is valid): it is fetched before the lock is taken.
void CInstCompReporter::Queue(int status, int usetime) {
  const std::wstring machineId = StatisticsMachineId();
  const std::wstring version = GetOwnFileVersion();
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(QueuedRequestText(status, usetime, machineId, from_, version));
}

bool CInstCompReporter::TakeNext(std::wstring* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (queue_.empty()) return false;
  *text = queue_.front();
  queue_.pop_front();
  return true;
}

// Sends queued requests in order. Once stopped it still sends what is
// queued (Stop waits up to 5000 ms for that), so the report of a failure
// that ends the run is not lost with the process.
unsigned __stdcall CInstCompReporter::ThreadMain(void* reporter) {
  auto* self = static_cast<CInstCompReporter*>(reporter);
  for (;;) {
    std::wstring text;
    if (self->TakeNext(&text)) {
      self->Send(text);
      continue;
    }
    if (self->stop_) return 1;
    for (DWORD slept = 0; slept < kIdleMs && !self->stop_; slept += kIdleSliceMs) Sleep(kIdleSliceMs);
  }
}

void CInstCompReporter::Send(const std::wstring& text) {
  CInternetHandle session(OpenWinInetSession(nullptr));
  if (!session.Get()) return;
  CInternetHandle connection(InternetConnectW(session.Get(), endpoints::kStatHost,
                                              endpoints::kStatPort, nullptr, nullptr,
                                              INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection.Get()) return;
  CInternetHandle request(HttpOpenRequestW(connection.Get(), L"GET", text.c_str(), L"HTTP/1.1",
                                           nullptr, nullptr, kRequestFlags, 0));
  if (!request.Get() || !HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) return;
  wchar_t status[32];
  DWORD size = sizeof(status);
  HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE, status, &size, nullptr);
}
