// Cabinet member names as the unpacker checks them: a name taken as safe
// stays below the folder it is joined to (no drive or stream, no rooted or
// doubled separator, no dots-only component, no device name).
#include <algorithm>

#include "FuzzInput.h"
#include "cabinet/CabinetNames.h"

namespace {

bool IsDotsOnly(const std::wstring& part) {
  return !part.empty() && part.find_first_not_of(L". ") == std::wstring::npos;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The properties a safe name must have, stated without the checker's code.
// The system takes "/" for "\\" in a path, so both separate components.
void CheckSafe(const std::wstring& name) {
  fuzz::Require(!name.empty() && name.find(L':') == std::wstring::npos);
  fuzz::Require(!IsSeparator(name.front()) && !IsSeparator(name.back()));
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find_first_of(L"\\/", start), name.size());
    const std::wstring part = name.substr(start, end - start);
    fuzz::Require(!part.empty());
    fuzz::Require(part == L"." ? end != name.size() : !IsDotsOnly(part));
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring name = fuzz::WideText(data, size);
  if (Cabinet::IsSafeRelativePath(name)) CheckSafe(name);
  const Cabinet::PathParts parts = Cabinet::SplitAtLastBackslash(name);
  fuzz::Require(parts.folder + parts.file == name);
  fuzz::Require(parts.file.find(L'\\') == std::wstring::npos);
  return 0;
}
