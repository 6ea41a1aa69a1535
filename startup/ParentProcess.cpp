/*
 * Finds this process's parent by walking a process snapshot, and finds a process's image file name
 * by querying its image path.
 */
#include "startup/ParentProcess.h"

// Version 1 binds the PSAPI calls to psapi.dll rather than kernel32.
#define PSAPI_VERSION 1
#include <psapi.h>
#include <tlhelp32.h>

#include "common/Handle.h"

DWORD ParentProcessId() {
  CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.Valid()) return 0;
  PROCESSENTRY32W entry = {sizeof(entry)};
  const DWORD self = GetCurrentProcessId();
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return 0;
}

std::wstring ProcessImageName(DWORD processId) {
  const std::wstring none = L"Non-existent Process";
  CHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  if (!process.Valid()) return none;
  wchar_t path[MAX_PATH] = {};
  if (!GetProcessImageFileNameW(process.Get(), path, MAX_PATH) || !path[0]) return none;
  const std::wstring text(path);
  // The path comes in device form. With no backslash, find_last_of gives npos, and npos + 1 is 0,
  // so the whole text is kept.
  return text.substr(text.find_last_of(L'\\') + 1);
}
