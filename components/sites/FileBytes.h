#pragma once

#include <windows.h>

#include <string>

namespace sites {

// Reads the whole file at |path| into |bytes| when it holds at most
// |maxBytes|; kErrTooLarge when it holds more, a Win32 failure when it
// cannot be read.
HRESULT ReadFileBounded(const std::wstring& path, size_t maxBytes, std::string& bytes);

}  // namespace sites
