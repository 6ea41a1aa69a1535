#pragma once

#include <windows.h>

// The engine's tunables: the pauses and limits of a download. Changed
// through SetP2spOption; each task takes a copy when it is created.
struct EngineSettings {
  DWORD connectTimeoutMs = 10000;
  DWORD sendTimeoutMs = 10000;
  // How long the server may take to answer a request.
  DWORD answerTimeoutMs = 30000;
  // How long a body may bring nothing before the connection counts as broken.
  DWORD stallLimitMs = 30000;
  // The longest a wait for body bytes blocks before the task looks at its
  // stop request again.
  DWORD waitSliceMs = 1000;
  // Tries after a broken connection, and the pause before the first one
  // (doubled for each further try: 1, 2, 4 s).
  int retries = 3;
  DWORD retryPauseMs = 1000;
};

// SetP2spOption's option numbers.
enum EngineOption : int {
  kOptionRetryPauseMs = 1,
  kOptionRetries = 2,
  kOptionAnswerTimeoutMs = 3,
  kOptionStallLimitMs = 4,
};

// The settings new tasks start with.
EngineSettings CurrentSettings();
// False for an unknown option or a value out of its range.
bool ChangeSetting(int option, int value);
