/*
 * Writes a diagnostic line to standard output, choosing by the handle's kind: a console gets
 * UTF-16 text in a colour attribute, anything else gets UTF-8 bytes.
 */
#include "cabinet/Diagnostics.h"

#include "cabinet/CabinetNames.h"

namespace Cabinet {
namespace {

void WriteToConsole(HANDLE console, WORD attribute, const std::wstring& text) {
  CONSOLE_SCREEN_BUFFER_INFO previous;
  // The old attribute is restored only if it could be read; otherwise the new colour stays for
  // later output.
  const bool restore = GetConsoleScreenBufferInfo(console, &previous) != 0;
  SetConsoleTextAttribute(console, attribute);
  DWORD written = 0;
  WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  if (restore) SetConsoleTextAttribute(console, previous.wAttributes);
}

// Files and pipes get UTF-8 with CR LF line ends.
void WriteToFile(HANDLE file, const std::wstring& text) {
  std::wstring lines;
  for (wchar_t c : text) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  const std::string bytes = WideToUtf8(lines);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void WriteDiagnosticLine(WORD attribute, const std::wstring& line) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console handle, so output redirected to a file or pipe
  // takes the else branch.
  if (GetConsoleMode(output, &mode)) {
    WriteToConsole(output, attribute, line + L"\n");
  } else {
    WriteToFile(output, line + L"\n");
  }
}

}  // namespace Cabinet
