#pragma once

#include <windows.h>

#include <functional>

// The installer's one way out besides returning from wWinMain. Lower layers
// end the process through ExitInstaller; what must happen before any exit
// (removing the firewall rule the start-up added) is registered here by the
// start-up, so that those layers need not know it.

// The exit code of a refusal (a damaged file, a check that failed): never
// 0, which a deployment script reads as success.
inline constexpr UINT kExitCodeRefused = 1;

// The exit code when an exception escapes (startup/TerminateHandler.cpp):
// never 0 either.
inline constexpr UINT kExitCodeEscapedException = 1;

// Replaces the work to do before the process ends (null for none).
void SetBeforeExit(std::function<void()> action);

// Runs the registered work once and forgets it, then removes the work root
// (common/WorkRoot.h); the normal teardown calls it as its last step.
void RunBeforeExit();

// Runs the registered work, then ends the process with |code|.
[[noreturn]] void ExitInstaller(UINT code);
