#pragma once

#include <string>

// The running executable's full path (any length).
std::wstring OwnModulePath();

// The folder of the running executable, without a trailing backslash.
std::wstring OwnModuleFolder();

// The system's native processor is 64-bit (AMD64 or IA-64), asked once.
bool IsNative64BitWindows();
