#pragma once

#include <windows.h>

#include <string>

// Test programs start helper programs and installer copies as child
// processes.
namespace childprocess {

// What Run answers when the program could not be started or did not end in
// time (it is then ended).
inline constexpr DWORD kNotFinished = 0xDEAD;

// Starts |commandLine| (program path quoted by the caller), waits up to
// |timeoutMs| and answers its exit code.
DWORD Run(std::wstring commandLine, DWORD timeoutMs);

}  // namespace childprocess
