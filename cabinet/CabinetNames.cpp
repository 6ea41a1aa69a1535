/*
 * Converts text between UTF-8, the member code page and UTF-16, and judges member names. A name
 * passes only without a colon and when no component is empty, made only of dots and spaces, a
 * trailing ".", or a device name. IsInsideFolder compares resolved full paths by prefix, and
 * SplitAtLastBackslash parts a path into folder and file.
 */
#include "cabinet/CabinetNames.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace Cabinet {
namespace {

constexpr wchar_t kSuperscriptOne = L'\u00B9';
constexpr wchar_t kSuperscriptTwo = L'\u00B2';
constexpr wchar_t kSuperscriptThree = L'\u00B3';

bool Widen(unsigned codePage, DWORD flags, const std::string& text, std::wstring* out) {
  out->clear();
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  // The first call, with no buffer, answers the UTF-16 length needed, and the second fills exactly
  // that many characters. Under MB_ERR_INVALID_CHARS invalid input makes the first call fail, so
  // Widen answers false.
  const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  out->resize(static_cast<size_t>(length));
  return MultiByteToWideChar(codePage, flags, text.data(), size, &(*out)[0], length) == length;
}

// The system reads "/" as "\\" in a path: both end a component.
std::vector<std::wstring> Components(const std::wstring& path) {
  // Empty parts are kept: "a\\b/" yields "a", "b" and "". IsSafeRelativePath therefore rejects
  // doubled, leading and trailing separators.
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (true) {
    const size_t end = path.find_first_of(L"\\/", start);
    parts.push_back(path.substr(start, end == std::wstring::npos ? end : end - start));
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

bool IsDotsOnly(const std::wstring& part) {
  // Covers "..", "...", " " and ". ."; IsSafeComponent judges a single "." before calling this.
  return part.find_first_not_of(L". ") == std::wstring::npos;
}

std::wstring Upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return text;
}

// "CON", "nul.txt", "com1 " and the like open devices, not files.
bool IsDeviceName(const std::wstring& part) {
  // Only the text before the first dot counts, with trailing spaces cut. "nul.txt" becomes "NUL",
  // and "com1 " becomes "COM1".
  std::wstring base = Upper(part.substr(0, part.find(L'.')));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  static const wchar_t* const kDevices[] = {L"CON",    L"PRN",     L"AUX",   L"NUL",
                                            L"CONIN$", L"CONOUT$", L"CLOCK$"};
  for (const wchar_t* device : kDevices) {
    if (base == device) return true;
  }
  // Four characters starting with COM or LPT; "COM0" counts as a device here too.
  const bool numbered =
      base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0);
  if (!numbered) return false;
  // The system also takes the superscript digits 1, 2 and 3 as port numbers.
  const wchar_t digit = base[3];
  return (digit >= L'0' && digit <= L'9') || digit == kSuperscriptOne ||
         digit == kSuperscriptTwo || digit == kSuperscriptThree;
}

bool IsSafeComponent(const std::wstring& part, bool last) {
  if (part.empty()) return false;
  // "." may stand inside a path ("a\\.\\b") but not last, where it would name the folder rather
  // than a file.
  if (part == L".") return !last;
  return !IsDotsOnly(part) && !IsDeviceName(part);
}

std::wstring FullPath(const std::wstring& path) {
  // The first call answers the size including the terminator. A second result of 0 or not below
  // that size gives an empty answer, which makes IsInsideFolder answer false.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return std::wstring();
  full.resize(length);
  return full;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring wide;
  // Text that is not valid UTF-8 is read in the member code page instead; if that fails too, the
  // result is empty.
  if (Widen(CP_UTF8, MB_ERR_INVALID_CHARS, text, &wide)) return wide;
  Widen(kMemberCodePage, 0, text, &wide);
  return wide;
}

std::string WideToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &narrow[0], length, nullptr, nullptr);
  return narrow;
}

bool DecodeMemberName(const char* stored, unsigned attributes, std::wstring* name) {
  // The kNameIsUtf8 attribute picks UTF-8; otherwise the name is read in kMemberCodePage. A null
  // name decodes as empty.
  const unsigned codePage = (attributes & kNameIsUtf8) ? CP_UTF8 : kMemberCodePage;
  if (!Widen(codePage, 0, stored ? stored : "", name)) return false;
  // Forward slashes become backslashes, so the later checks and folder creation see one separator.
  std::replace(name->begin(), name->end(), L'/', L'\\');
  return true;
}

bool IsSafeRelativePath(const std::wstring& name) {
  // A colon would allow a drive-relative path ("C:x") or an alternate data stream.
  if (name.empty() || name.find(L':') != std::wstring::npos) return false;
  const std::vector<std::wstring> parts = Components(name);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!IsSafeComponent(parts[i], i + 1 == parts.size())) return false;
  }
  return true;
}

bool IsInsideFolder(const std::wstring& path, const std::wstring& folder) {
  const std::wstring fullFolder = FullPath(folder);
  const std::wstring fullPath = FullPath(path);
  // The folder must resolve with a trailing backslash, so "C:\\t" cannot match "C:\\tx\\f" by
  // prefix. The path must be strictly longer, so the folder itself is not inside. The comparison
  // is case-sensitive.
  if (fullFolder.empty() || fullFolder.back() != L'\\') return false;
  return fullPath.size() > fullFolder.size() &&
         fullPath.compare(0, fullFolder.size(), fullFolder) == 0;
}

PathParts SplitAtLastBackslash(const std::wstring& path) {
  const size_t separator = path.find_last_of(L'\\');
  // Without a backslash the folder is empty and the whole path is the file. "C:\\a\\x.cab" splits
  // into "C:\\a\\" and "x.cab".
  if (separator == std::wstring::npos) return {std::wstring(), path};
  return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

}  // namespace Cabinet
