/*
 * Keeps one process-wide EngineSettings record behind a mutex. CurrentSettings hands out a copy,
 * and ChangeSetting checks a value against its option's range before storing it, so a refused
 * value leaves the record as it was.
 */
#include "components/p2sp/EngineSettings.h"

#include <mutex>

namespace {

std::mutex gSettingsMutex;
EngineSettings gSettings;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

EngineSettings CurrentSettings() {
  std::lock_guard<std::mutex> lock(gSettingsMutex);
  return gSettings;
}

bool ChangeSetting(int option, int value) {
  std::lock_guard<std::mutex> lock(gSettingsMutex);
  // Ten minutes in milliseconds (600000), the upper bound of every time setting here.
  constexpr int kMaxMs = 10 * 60 * 1000;
  switch (option) {
    case kOptionRetryPauseMs:
      if (!InRange(value, 0, kMaxMs)) return false;
      gSettings.retryPauseMs = static_cast<DWORD>(value);
      return true;
    case kOptionRetries:
      if (!InRange(value, 0, 10)) return false;
      gSettings.retries = value;
      return true;
    case kOptionAnswerTimeoutMs:
      // At least 100 ms: a value of 50 returns false and changes nothing.
      if (!InRange(value, 100, kMaxMs)) return false;
      gSettings.answerTimeoutMs = static_cast<DWORD>(value);
      return true;
    case kOptionStallLimitMs:
      if (!InRange(value, 100, kMaxMs)) return false;
      gSettings.stallLimitMs = static_cast<DWORD>(value);
      return true;
    default:
      return false;
  }
}
