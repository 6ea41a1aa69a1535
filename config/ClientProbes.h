#pragma once

#include <string>

// Probes of an installed client: enterprise edition and terminal-management
// markers in its folder, its tray process and its driver.

// Both enterprise-edition marker files exist in |folder| (no signature test).
bool IsSaasEditionAt(const std::wstring& folder);

// The maker's terminal-management product occupies |folder|.
bool IsTerminalManagementAt(const std::wstring& folder);

// The client's tray program runs (maker-signed) and its Run value exists.
bool IsClientTrayRunning();

// The client's driver service is running ("OrvFsFlt" on 64-bit Windows,
// "OrvSelfProtection" otherwise).
bool IsClientDriverRunning();
