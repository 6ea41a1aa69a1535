#pragma once

#include <windows.h>

#include <string>

#include "common/Handle.h"

// The run log's files. A log may be named on the command line and handed
// on to an elevated copy, and the default one sits at a predictable name in
// the user's temporary folder: another process of the user may have put a
// link, a second name of another file, or a file of its own there. A log is
// therefore opened without following a link at its end and kept only when
// the handle shows the file asked for: a plain file with one name, at the
// path asked (no link on the way), empty or begun as a run log. Pruned logs
// are deleted through such a handle too.
namespace runlog {

// Why a log file was not opened; kNone when it was.
enum class LogFileRefusal {
  kNone,
  kNotALogName,    // not a "*.log" name of a file (a stream, a device)
  kNotOpened,      // the system could neither create nor open it
  kNotAPlainFile,  // a folder, a link or a device
  kSecondName,     // the file has another name as well (a hard link)
  kElsewhere,      // the file opened is at another path (a link on the way or at its end)
  kNotALog,        // it holds something that does not begin as a run log
};

enum class LogFileMode {
  kCreateOrAppend,  // a new file, or the log already there (another copy's)
  kCreateNew,       // a new file only
};

// Opens the log file |path| for appending into |file|. On a refusal |file|
// stays empty, |error| holds the system's error where it had one, and a file
// this call created is deleted again.
LogFileRefusal OpenLogFile(const std::wstring& path, LogFileMode mode, CHandle* file,
                           DWORD* error);

// The refusal in a few words, for the log.
const wchar_t* RefusalText(LogFileRefusal refusal);

// Deletes the plain file |path| (one name, at that path) through a handle
// that follows no link; false when it was not deleted.
bool DeleteLogFile(const std::wstring& path);

}  // namespace runlog
