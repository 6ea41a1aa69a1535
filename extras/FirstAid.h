#pragma once

#include <string>

// The maker's first-aid tool, offered when the client setup ended
// abnormally: the installed client's copy, or a downloaded cabinet, started
// from a fresh copy in the application-data folder.

// Finds or fetches the tool and starts it; false when it could not.
bool RunFirstAidTool();

// Starts "<folder>\Purgex.exe" once it passes the trusted-file gate.
bool StartToolFromFolder(const std::wstring& folder);

// Downloads the tool's cabinet (the 64-bit one on 64-bit systems) to a
// fresh temporary name; gives up after |limitMs|.
bool DownloadToolCabinet(std::wstring* cabPath, unsigned limitMs = 60000);

// The address of the tool's cabinet for this system.
std::wstring FirstAidCabinetUrl();
