#include "resources/StringTable.h"

#include <windows.h>

std::wstring LoadResourceString(unsigned id) {
  const wchar_t* text = nullptr;
  // With a zero buffer size LoadString hands out a pointer into the
  // resource itself, so texts of any length come back whole.
  const int length = LoadStringW(GetModuleHandleW(nullptr), id,
                                 reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return std::wstring();
  return std::wstring(text, static_cast<size_t>(length));
}
