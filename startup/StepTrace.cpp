/*
 * Each Record opens the file for append, creating it if needed, then writes the step name and a
 * CRLF and closes the file. A file that cannot be opened silently drops that step.
 */
#include "startup/StepTrace.h"

#include <windows.h>

#include <cstring>

#include "common/Handle.h"

void CStepTraceFile::Record(const char* step) {
  CHandle file(CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return;
  DWORD written = 0;
  WriteFile(file.Get(), step, static_cast<DWORD>(strlen(step)), &written, nullptr);
  WriteFile(file.Get(), "\r\n", 2, &written, nullptr);
}
