#include "components/p2sp/DownloadJob.h"

#include <utility>

#include "components/p2sp/EngineAddress.h"
#include "components/p2sp/HttpExchange.h"
#include "engine/P2SPEngineApi.h"

namespace {

namespace rec = p2sp_record;

// The most a body without a declared length may bring: the largest any
// caller asks this engine for (a client package).
constexpr uint64_t kUndeclaredBodyLimit = 2ull * 1024 * 1024 * 1024;
// The body is gathered into blocks of this size before it is written: a
// read brings a few kilobytes, and a file write each time costs far more.
constexpr size_t kBufferSize = 1024 * 1024;

// Redirects followed within one attempt.
constexpr int kMaxRedirects = 10;

bool IsRedirect(DWORD status) { return status >= 300 && status < 400; }

// A refusal that asking again will not change.
bool IsRefusal(DWORD status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

}  // namespace

CDownloadJob::CDownloadJob(std::wstring address, std::wstring savePath, const EngineSettings& settings)
    : address_(std::move(address)),
      savePath_(std::move(savePath)),
      settings_(settings),
      wake_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      buffer_(kBufferSize) {}

CDownloadJob::~CDownloadJob() {
  Cancel();
  Join();
}

bool CDownloadJob::Start() {
  if (started_.exchange(true)) return false;
  worker_ = std::thread([this] { Run(); });
  return true;
}

void CDownloadJob::Cancel() {
  cancel_ = true;
  if (wake_.Valid()) SetEvent(wake_.Get());
  session_.Cancel();
}

void CDownloadJob::Join() {
  if (worker_.joinable()) worker_.join();
}

void CDownloadJob::Run() {
  const uint8_t state = Download();
  // The file is closed before the state says so: the caller reads it then.
  file_.Reset();
  state_ = state;
  ended_ = true;
}

uint8_t CDownloadJob::Download() {
  const std::wstring address = FetchableAddress(address_);
  if (address.empty() || !wake_.Valid() || !session_.Open(settings_)) return rec::kError;
  file_.Reset(CreateFileW(savePath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_.Valid()) return rec::kNoFile;
  uint64_t furthest = 0;
  int failures = 0;
  for (;;) {
    const Attempt attempt = TryOnce(address);
    if (cancel_ || attempt == Attempt::kCancelled) return rec::kCancelled;
    if (attempt == Attempt::kFailed) return rec::kError;
    if (attempt == Attempt::kComplete) {
      if (total_ == 0) total_ = received_.load();
      return rec::kFinished;
    }
    // Broken: tries are counted from the last time the file grew further.
    if (received_ > furthest) {
      furthest = received_;
      failures = 0;
    }
    if (++failures > settings_.retries) return rec::kError;
    if (!Pause(settings_.retryPauseMs << (failures - 1))) return rec::kCancelled;
  }
}

CDownloadJob::Attempt CDownloadJob::TryOnce(const std::wstring& address) {
  std::wstring current = address;
  for (int redirects = 0;; ++redirects) {
    CHttpExchange exchange(session_);
    HttpAnswer answer;
    if (!exchange.Send(current, received_, &answer)) {
      return cancel_ ? Attempt::kCancelled : Attempt::kBroken;
    }
    if (IsRedirect(answer.status)) {
      // Only a redirect that stays on the site is followed.
      current = SameSiteRedirect(current, answer.location);
      if (current.empty() || redirects >= kMaxRedirects) return Attempt::kFailed;
      continue;
    }
    if (const std::optional<Attempt> outcome = TakeAnswer(answer)) return *outcome;
    return CopyBody(exchange);
  }
}

// Decides from the answer's status and ranges where its body goes: none
// when the body is to be copied, otherwise the attempt's outcome.
std::optional<CDownloadJob::Attempt> CDownloadJob::TakeAnswer(const HttpAnswer& answer) {
  const uint64_t offset = received_;
  if (answer.status == 206) {
    const bool fits = answer.hasRange && answer.rangeFirst == offset &&
                      (answer.rangeTotal == 0 || total_ == 0 || answer.rangeTotal == total_);
    // Another start, or another file behind the address: begin again.
    if (!fits) return RestartFile() ? Attempt::kBroken : Attempt::kFailed;
    if (answer.rangeTotal != 0) total_ = answer.rangeTotal;
    return std::nullopt;
  }
  if (answer.status == 200) {
    // The whole body, whatever was asked: a server that ignores Range
    // starts over, and so does the file.
    if (offset != 0 && !RestartFile()) return Attempt::kFailed;
    total_ = answer.hasLength ? answer.length : 0;
    return std::nullopt;
  }
  if (answer.status == 416) {
    if (total_ != 0 && offset == total_) return Attempt::kComplete;
    return RestartFile() ? Attempt::kBroken : Attempt::kFailed;
  }
  return IsRefusal(answer.status) ? Attempt::kFailed : Attempt::kBroken;
}

CDownloadJob::Attempt CDownloadJob::CopyBody(CHttpExchange& exchange) {
  const uint64_t limit = total_ != 0 ? total_.load() : kUndeclaredBodyLimit;
  DWORD lastBytes = GetTickCount();
  DWORD held = 0;  // bytes at the start of the buffer, not yet written
  // Writes what is held; only written bytes count as received, so a resume
  // asks for the rest from the file's true end.
  const auto writeHeld = [&] {
    const bool written = held == 0 || WriteBytes(buffer_.data(), held);
    if (written) received_ += held;
    held = 0;
    return written;
  };
  for (;;) {
    if (cancel_) return Attempt::kCancelled;
    if (total_ != 0 && received_ + held == total_) {
      return writeHeld() ? Attempt::kComplete : Attempt::kFailed;
    }
    DWORD read = 0;
    const ReadOutcome outcome =
        exchange.Read(buffer_.data() + held, static_cast<DWORD>(buffer_.size()) - held, &read);
    if (outcome != ReadOutcome::kData && !writeHeld()) return Attempt::kFailed;
    switch (outcome) {
      case ReadOutcome::kNothingYet:
        if (GetTickCount() - lastBytes >= settings_.stallLimitMs) return Attempt::kBroken;
        continue;
      case ReadOutcome::kBroken:
        return Attempt::kBroken;
      case ReadOutcome::kEnd:
        // Without a declared length the end of the body is the close.
        return total_ == 0 ? Attempt::kComplete : Attempt::kBroken;
      case ReadOutcome::kData:
        break;
    }
    // Bytes past the declared length (or the ceiling) are never taken.
    if (read > limit - received_ - held) return Attempt::kFailed;
    held += read;
    lastBytes = GetTickCount();
    if (held == buffer_.size() && !writeHeld()) return Attempt::kFailed;
  }
}

bool CDownloadJob::Pause(DWORD ms) { return WaitForSingleObject(wake_.Get(), ms) == WAIT_TIMEOUT; }

bool CDownloadJob::RestartFile() {
  received_ = 0;
  LARGE_INTEGER start = {};
  return SetFilePointerEx(file_.Get(), start, nullptr, FILE_BEGIN) && SetEndOfFile(file_.Get());
}

bool CDownloadJob::WriteBytes(const char* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file_.Get(), data, size, &written, nullptr) && written == size;
}
