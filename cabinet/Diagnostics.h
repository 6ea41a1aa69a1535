#pragma once

#include <windows.h>

#include <string>

namespace Cabinet {

constexpr WORD kInfoAttribute = 15;   // bright white
constexpr WORD kErrorAttribute = 12;  // bright red

// Writes one line to the standard output, in `attribute` on a console;
// a process without standard output loses it.
void WriteDiagnosticLine(WORD attribute, const std::wstring& line);

}  // namespace Cabinet
