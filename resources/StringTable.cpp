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

std::wstring FormatResourceString(unsigned id, std::initializer_list<std::wstring> args) {
  const std::wstring pattern = LoadResourceString(id);
  std::wstring text;
  text.reserve(pattern.size());
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const bool placeholder = pattern[i] == L'%' && i + 1 < pattern.size() &&
                             (pattern[i + 1] == L's' || pattern[i + 1] == L'd');
    if (placeholder && next != args.end()) {
      text += *next++;
      ++i;
      continue;
    }
    text += pattern[i];
  }
  return text;
}
