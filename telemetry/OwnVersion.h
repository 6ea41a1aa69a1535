#pragma once

#include <string>

// The installer's own file version as "%d.%d.%d.%d", computed once; empty
// when the executable has no version resource (or one of 8192 bytes or more).
const std::wstring& GetOwnFileVersion();
