/*
 * Defines the shared exit code, starting at kExitCodeInitial and atomic for cross-thread writes.
 */
#include "common/ExitCode.h"

std::atomic<int32_t> ExitCode{kExitCodeInitial};
