#include "common/LogFile.h"

#include "common/FinalPath.h"
#include "common/NtFileCalls.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"

namespace runlog {
namespace {

constexpr DWORD kLogAccess = FILE_READ_DATA | FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// Another copy of the installer appends to the same log meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A link at the end of the path is opened itself, not followed; a named
// pipe that answers instead of a file may not act as this process.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT |
                             SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS;

// The start of every line runlog::Write makes, "2026-12-01 08:30:00.250 [",
// with '0' standing for any digit. A file that is not empty must begin so:
// the test needs only the first line's first bytes, which every log has
// (lines are written whole), and a script, a setting or a document never
// begins that way.
constexpr char kLineStart[] = "0000-00-00 00:00:00.000 [";
constexpr size_t kLineStartSize = sizeof(kLineStart) - 1;

bool EndsWithLogExtension(const std::wstring& path) {
  const std::wstring extension = kFileExtension;
  return path.size() > extension.size() &&
         EqualsIgnoringCase(path.substr(path.size() - extension.size()), extension);
}

// A "*.log" file on a drive or a share: no device or "\\?\" path, and no
// colon past the drive letter, which would name a stream of another file
// ("x.cmd:run.log").
bool IsLogFileName(const std::wstring& full) {
  if (full.compare(0, 4, L"\\\\.\\") == 0 || full.compare(0, 4, L"\\\\?\\") == 0) return false;
  const size_t colon = full.find(L':');
  if (colon != std::wstring::npos && (colon != 1 || full.find(L':', 2) != std::wstring::npos)) {
    return false;
  }
  return EndsWithLogExtension(full);
}

// Creates |path| or, unless only a new file will do, opens the file there.
// A created file is opened with DELETE access, so that a refusal can take
// it back.
CHandle CreateOrOpen(const std::wstring& path, LogFileMode mode, bool* created) {
  CHandle file(CreateFileW(path.c_str(), kLogAccess | DELETE, kShareAll, nullptr, CREATE_NEW,
                           kOpenFlags, nullptr));
  *created = file.Valid();
  if (file.Valid() || mode == LogFileMode::kCreateNew) return file;
  return CHandle(CreateFileW(path.c_str(), kLogAccess, kShareAll, nullptr, OPEN_EXISTING,
                             kOpenFlags, nullptr));
}

// What the handle shows of the place: a plain file with one name at |full|.
LogFileRefusal CheckPlace(HANDLE file, const std::wstring& full, ULONGLONG* size) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return LogFileRefusal::kNotAPlainFile;
  }
  if (info.nNumberOfLinks != 1) return LogFileRefusal::kSecondName;
  if (!OpensAt(file, full)) return LogFileRefusal::kElsewhere;
  *size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return LogFileRefusal::kNone;
}

bool BeginsAsLog(const char* head, size_t size) {
  if (size < kLineStartSize) return false;
  for (size_t i = 0; i < kLineStartSize; ++i) {
    const bool digit = head[i] >= '0' && head[i] <= '9';
    if (kLineStart[i] == '0' ? !digit : head[i] != kLineStart[i]) return false;
  }
  return true;
}

// The file's first bytes, read at offset 0 (appending ignores the position).
bool HeadBeginsAsLog(HANDLE file) {
  char head[kLineStartSize] = {};
  OVERLAPPED start = {};
  DWORD read = 0;
  return ReadFile(file, head, kLineStartSize, &read, &start) && BeginsAsLog(head, read);
}

// A created log gives up its DELETE access once it is kept: readers of a
// log that is being written (an administrator's viewer) seldom share
// deletion. The handle is opened anew from itself, not from a path. Windows
// XP has no ReOpenFile: there the handle keeps that access.
CHandle WithoutDeleteAccess(CHandle file) {
  using ReOpen = HANDLE(WINAPI*)(HANDLE, DWORD, DWORD, DWORD);
  const auto reOpen = reinterpret_cast<ReOpen>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "ReOpenFile")));
  if (!reOpen) return file;
  CHandle reopened(reOpen(file.Get(), kLogAccess, kShareAll, FILE_FLAG_OPEN_REPARSE_POINT));
  return reopened.Valid() ? std::move(reopened) : std::move(file);
}

LogFileRefusal Examine(HANDLE file, const std::wstring& full) {
  ULONGLONG size = 0;
  const LogFileRefusal place = CheckPlace(file, full, &size);
  if (place != LogFileRefusal::kNone) return place;
  if (size != 0 && !HeadBeginsAsLog(file)) return LogFileRefusal::kNotALog;
  return LogFileRefusal::kNone;
}

}  // namespace

LogFileRefusal OpenLogFile(const std::wstring& path, LogFileMode mode, CHandle* file,
                           DWORD* error) {
  file->Reset();
  *error = 0;
  const std::wstring full = FullPath(path);
  if (!IsLogFileName(full)) return LogFileRefusal::kNotALogName;
  bool created = false;
  CHandle opened = CreateOrOpen(full, mode, &created);
  if (!opened.Valid()) {
    *error = GetLastError();
    return LogFileRefusal::kNotOpened;
  }
  const LogFileRefusal refusal = Examine(opened.Get(), full);
  if (refusal == LogFileRefusal::kNone) {
    *file = created ? WithoutDeleteAccess(std::move(opened)) : std::move(opened);
  } else if (created) {
    DeleteByHandle(opened.Get());  // ours, made a moment ago: nothing of it stays
  }
  return refusal;
}

const wchar_t* RefusalText(LogFileRefusal refusal) {
  switch (refusal) {
    case LogFileRefusal::kNone: return L"opened";
    case LogFileRefusal::kNotALogName: return L"not the name of a .log file";
    case LogFileRefusal::kNotOpened: return L"could not be opened";
    case LogFileRefusal::kNotAPlainFile: return L"not a plain file (a folder, link or device)";
    case LogFileRefusal::kSecondName: return L"the file has another name as well";
    case LogFileRefusal::kElsewhere: return L"the file opened is at another path (a link)";
    case LogFileRefusal::kNotALog: return L"the file there is not a run log";
  }
  return L"refused";
}

bool DeleteLogFile(const std::wstring& path) {
  const std::wstring full = FullPath(path);
  CHandle file(CreateFileW(full.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                           nullptr, OPEN_EXISTING, kOpenFlags, nullptr));
  ULONGLONG size = 0;
  if (!file.Valid() || CheckPlace(file.Get(), full, &size) != LogFileRefusal::kNone) return false;
  return DeleteByHandle(file.Get());
}

}  // namespace runlog
