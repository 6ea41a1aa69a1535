/*
 * Keeps one process-wide run log behind a mutex. Start or StartIn asks OpenLogFile for a handle,
 * and Settle records the handle, the path and any refusal in the shared State. Write formats each
 * line as local time, thread id, area and text, converts it to UTF-8 and appends it. A refused
 * open leaves the log off and keeps its reason for Refusal and for a later StartIn. Logs in the
 * temporary folder carry a time stamp in their names, so PruneLogs can keep the newest by sorting
 * the names.
 */
#include "common/RunLog.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <vector>

#include "common/FileSystem.h"
#include "common/FindHandle.h"
#include "common/Handle.h"
#include "common/LogFile.h"
#include "common/TextConvert.h"

namespace runlog {
namespace {

// All three fields are read and changed only with |mutex| held.
struct State {
  std::mutex mutex;
  CHandle file;
  std::wstring path;
  std::wstring refusal;  // why the last log asked for was not opened
};

State& Log() {
  static State* state = new State;  // lives until the process ends: late writers find it
  return *state;
}

// Sized in two passes: the first call counts the UTF-8 bytes and the second fills the string; a
// failed count yields an empty string.
std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
  }
  return out;
}

// "<yyyymmdd>_<hhmmss>" of the current local time, the stamp of a log's name.
std::wstring NameStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[32];
  swprintf(stamp, 32, L"%04u%02u%02u_%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
           now.wMinute, now.wSecond);
  return stamp;
}

// The per-line time, down to milliseconds, in a fixed width of 23 characters.
std::wstring Timestamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t text[32];
  swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u.%03u", now.wYear, now.wMonth, now.wDay,
           now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  return text;
}

// One line's text, its line breaks folded so that a line stays one line.
std::wstring OneLine(std::wstring text) {
  std::replace(text.begin(), text.end(), L'\r', L' ');
  std::replace(text.begin(), text.end(), L'\n', L' ');
  return text;
}

// The name must have at least one character between prefix and extension, and both ends are
// compared without regard to case, so a name of prefix and extension alone does not count.
bool IsLogName(const std::wstring& name) {
  const std::wstring prefix = kFilePrefix, extension = kFileExtension;
  return name.size() > prefix.size() + extension.size() &&
         EqualsIgnoringCase(name.substr(0, prefix.size()), prefix) &&
         EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

// Keeps the trailing backslash so that a file name can be appended directly; a path without any
// backslash yields empty.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The log after an attempt to open it: |file| at |path|, or off with
// |refusal| kept for Refusal.
void Settle(CHandle file, const std::wstring& path, const std::wstring& refusal) {
  State& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.file = std::move(file);
  log.path = path;
  log.refusal = refusal;
}

// Success and refusal both go through Settle, so a refused open also turns off a log that was open
// before and clears its path.
bool Open(const std::wstring& path, LogFileMode mode) {
  CHandle file;
  DWORD error = 0;
  const LogFileRefusal refusal = OpenLogFile(path, mode, &file, &error);
  if (refusal == LogFileRefusal::kNone) {
    Settle(std::move(file), path, std::wstring());
    return true;
  }
  std::wstring why = path + L": " + RefusalText(refusal);
  if (error != 0) why += L" (error " + std::to_wstring(error) + L")";
  Settle(CHandle(), std::wstring(), why);
  return false;
}

}  // namespace

std::wstring DefaultPath() {
  const std::wstring temp = UserTempFolder();
  if (temp.empty()) return std::wstring();
  return temp + kFilePrefix + NameStamp() + kFileExtension;
}

bool Start(const std::wstring& path) {
  const bool inTemp = path.empty();
  const std::wstring target = inTemp ? DefaultPath() : path;
  if (target.empty()) {
    Settle(CHandle(), std::wstring(), L"the temporary folder is unknown");
    return false;
  }
  // Appending: an elevated copy started within the same second shares the file.
  if (!Open(target, LogFileMode::kCreateOrAppend)) return false;
  // Pruning applies only to the default place, never to a folder the caller named.
  if (inTemp) PruneLogs(FolderOf(target), kKeptLogs);
  return true;
}

bool StartIn(const std::wstring& folder) {
  // Read before Open, which overwrites the refusal with its own outcome.
  const std::wstring refused = Refusal();
  if (!Open(WithBackslash(folder) + kFilePrefix + NameStamp() + kFileExtension,
            LogFileMode::kCreateNew)) {
    return false;
  }
  if (!refused.empty()) Write(L"log", L"refused " + refused);
  return true;
}

void Write(const wchar_t* area, const std::wstring& text) {
  State& log = Log();
  // The lock is held through WriteFile, so lines from several threads never interleave; a failed
  // write is ignored.
  std::lock_guard<std::mutex> lock(log.mutex);
  if (!log.file.Valid()) return;
  wchar_t thread[16];
  swprintf(thread, 16, L"%5lu", GetCurrentThreadId());
  const std::string line = Utf8(Timestamp() + L" [" + thread + L"] " + (area ? area : L"") +
                                L": " + OneLine(text)) + "\r\n";
  DWORD written = 0;
  WriteFile(log.file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void Stop() {
  State& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  // The refusal is left as it is, so Refusal still reports the last refused open after Stop.
  log.file.Reset();
  log.path.clear();
}

std::wstring Path() {
  State& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.path;
}

std::wstring Refusal() {
  State& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.refusal;
}

void PruneLogs(const std::wstring& folder, size_t keep) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const CScopedHandle<FindHandleTraits> search(
      FindFirstFileW((folder + kFilePrefix + L"*" + kFileExtension).c_str(), &found));
  if (!search.Valid()) return;
  do {
    const bool plainFile = !(found.dwFileAttributes &
                             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    if (plainFile && IsLogName(found.cFileName)) names.push_back(found.cFileName);
  } while (FindNextFileW(search.Get(), &found));
  // Names carry the stamp yyyymmdd_hhmmss after the same prefix, so sorted name order is time
  // order; with keep 10 and 12 names, i runs over 0 and 1 and the two oldest are deleted.
  if (names.size() <= keep) return;
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i + keep < names.size(); ++i) DeleteLogFile(folder + names[i]);
}

}  // namespace runlog
