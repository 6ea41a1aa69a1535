#pragma once

#include <string>

#include "startup/EnvironmentChecksSystem.h"
#include "startup/OsVersionCheck.h"
#include "startup/StartupMessages.h"

// True exactly on Windows 2000 (5.0), as reported to this program.
bool IsWindows2000();

// The start-up step: true when the user's temporary folder exists or has
// been repaired on the user's request; otherwise the reason has been shown
// and the start-up ends.
bool CheckTempFolder();
bool CheckTempFolder(IStartupMessages& messages);
bool CheckTempFolder(ITempFolderSystem& system, IStartupMessages& messages);

// Makes sure the temporary folder exists, pointing TMP at the standard
// folder first when needed; |path| receives the folder.
bool RepairTempFolder(ITempFolderSystem& system, std::wstring* path);

// Points TMP (this process and the user's environment) at the standard
// temporary folder of the running system.
bool SetTmpToDefault(ITempFolderSystem& system);

// The standard temporary folder for |version| (null: unknown); empty when a
// folder it depends on is unknown.
std::wstring DefaultTmpFolder(const OsVersion* version, const std::wstring& profileFolder,
                              const std::wstring& roamingAppDataFolder);
