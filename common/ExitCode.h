#pragma once

#include <atomic>
#include <cstdint>

// The process's exit code: 1 until the client setup reports success, when the
// install page sets it to 0. WinMain returns it on every path but hand-over.
extern std::atomic<int32_t> ExitCode;

inline constexpr int32_t kExitCodeInitial = 1;
inline constexpr int32_t kExitCodeHandedOver = -1;
