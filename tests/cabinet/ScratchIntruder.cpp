// Another process of the same user, trying to replace the scratch cabinet
// named on the command line by the cabinet named next: deleting it,
// renaming it away, moving another file over it, writing into it. Writes
// one line "<attempt> <Win32 error, 0 for success>" per attempt to the
// result file named third.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

DWORD Outcome(BOOL succeeded) { return succeeded ? 0 : GetLastError(); }

DWORD TryDelete(const std::wstring& scratch) { return Outcome(DeleteFileW(scratch.c_str())); }

DWORD TryRenameAway(const std::wstring& scratch) {
  return Outcome(MoveFileExW(scratch.c_str(), (scratch + L".away").c_str(), 0));
}

DWORD TryReplace(const std::wstring& scratch, const std::wstring& replacement) {
  const std::wstring copy = scratch + L".new";
  if (!CopyFileW(replacement.c_str(), copy.c_str(), FALSE)) return GetLastError();
  const DWORD outcome = Outcome(MoveFileExW(copy.c_str(), scratch.c_str(), MOVEFILE_REPLACE_EXISTING));
  DeleteFileW(copy.c_str());
  return outcome;
}

DWORD TryWrite(const std::wstring& scratch, const std::wstring& replacement) {
  HANDLE file = CreateFileW(scratch.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  HANDLE source = CreateFileW(replacement.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  char buffer[65536];
  DWORD read = 0;
  DWORD written = 0;
  const BOOL copied = ReadFile(source, buffer, sizeof(buffer), &read, nullptr) &&
                      WriteFile(file, buffer, read, &written, nullptr) && SetEndOfFile(file);
  CloseHandle(source);
  CloseHandle(file);
  return Outcome(copied);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::wstring scratch = argv[1];
  const std::wstring replacement = argv[2];
  FILE* result = _wfopen(argv[3], L"w");
  if (!result) return 3;
  fprintf(result, "delete %lu\n", TryDelete(scratch));
  fprintf(result, "rename %lu\n", TryRenameAway(scratch));
  fprintf(result, "replace %lu\n", TryReplace(scratch, replacement));
  fprintf(result, "write %lu\n", TryWrite(scratch, replacement));
  fclose(result);
  return 0;
}
