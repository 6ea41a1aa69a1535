#pragma once

#include <string>

// The demo client's files, carried in this program as RCDATA resources
// (the build makes the list and the resources from the signed client
// doubles).

// Writes every file into |folder|, replacing older copies.
bool WriteClientFiles(const std::wstring& folder);

// True when every file in |folder| holds exactly the carried bytes.
bool VerifyClientFiles(const std::wstring& folder);

// The client's main program within |folder|.
std::wstring ClientProgramPath(const std::wstring& folder);
