/*
 * Starts a child process, waits for it up to a timeout and answers its exit code, or kNotFinished
 * when it could not start or did not end in time.
 */
#include "tests/support/ChildProcess.h"

#include "common/Handle.h"

namespace childprocess {

DWORD Run(std::wstring commandLine, DWORD timeoutMs) {
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write into the command line buffer, which is why it gets the by-value copy.
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return kNotFinished;
  }
  CHandle process(pi.hProcess), thread(pi.hThread);
  if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), kNotFinished);
    return kNotFinished;
  }
  DWORD code = kNotFinished;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

}  // namespace childprocess
