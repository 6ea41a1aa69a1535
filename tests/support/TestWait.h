#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

// Waiting in tests: for a condition with a deadline, never for a guessed
// time.
namespace testwait {

// How often Until looks again.
inline constexpr DWORD kPollMs = 10;

// Checks |condition| until it holds or |timeoutMs| have passed (it is
// checked once more at the deadline); whether it came true.
inline bool Until(const std::function<bool()>& condition, DWORD timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(kPollMs);
  }
}

// Lets |ms| pass during which something must NOT happen (a late
// notification, a request that must never be sent); the caller checks
// afterwards that it did not. Never a way to wait for something to happen.
inline void Quiet(DWORD ms) { Sleep(ms); }

}  // namespace testwait
