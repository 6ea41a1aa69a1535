#pragma once

#include <cstddef>
#include <string>

// The run log: one UTF-8 text file per run, for administrators who deploy to
// many machines. One line per step and decision: local time, thread, area,
// what was decided and why. It never holds a password (callers hand it
// command lines through the switch map's masking), and writing it never
// fails a run: a log that cannot be opened or written is silently off.
namespace runlog {

// The file name prefix and extension of the logs in the temporary folder.
inline constexpr wchar_t kFilePrefix[] = L"OrvEntInstaller_";
inline constexpr wchar_t kFileExtension[] = L".log";
// How many logs the temporary folder keeps, the current one included.
inline constexpr size_t kKeptLogs = 10;

// "<temp>\OrvEntInstaller_<yyyymmdd>_<hhmmss>.log" for the current local
// time; empty when the temporary folder is unknown.
std::wstring DefaultPath();

// Opens |path| for appending (the default path when empty) and, for a log in
// the default place, deletes all but the newest kKeptLogs logs there. False
// when the log is off. The file is created, or a log already there is
// appended to (an elevated copy shares the file of the copy that started
// it), only when it is a "*.log" file at that very path: no link at its end
// or on the way, no second name of another file, and empty or begun as a run
// log (common/LogFile.h). Anything else is refused: the log is off and
// Refusal says why.
bool Start(const std::wstring& path);

// Opens a new log "<folder>\OrvEntInstaller_<yyyymmdd>_<hhmmss>.log" (never
// an existing file), with the checks of Start; for a caller whose log was
// refused, in a folder only it can write. Its first line tells why the log
// asked for before was refused. False when the log is off.
bool StartIn(const std::wstring& folder);

// Why the last log asked for (Start, StartIn) was not opened: its path and
// the reason; empty when it was opened.
std::wstring Refusal();

// Appends one line; nothing when the log is off.
void Write(const wchar_t* area, const std::wstring& text);

// Closes the log.
void Stop();

// The path of the open log; empty when off.
std::wstring Path();

// Deletes all but the newest |keep| logs of |folder| (the newest by name,
// which holds the time): plain files with one name only, each through a
// handle that follows no link.
void PruneLogs(const std::wstring& folder, size_t keep);

}  // namespace runlog
