#pragma once

#include <string>

#include "common/OsVersion.h"

// Windows 2000 (5.0) is the one system refused; XP, Server 2003 and every
// later version pass.
bool IsUnsupportedSystem(const OsVersion& version);

// The refusal's text, with the product name inserted.
std::wstring Windows2000RefusalText(const std::wstring& productName);

// Shows the refusal (system message box) and, on OK, opens the compatible
// build's address. Returns after the user has answered.
void ShowWindows2000Refusal();
