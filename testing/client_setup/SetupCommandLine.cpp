/*
 * Parses the setup's command line into SetupOptions. ArgumentsOf drops the program name, then
 * ReadSetupSwitches finds the last blank-preceded "/D=", applies the blank-separated switches
 * before it through ApplyArgument and ApplySwitch, and normalises everything after it as the
 * folder. Switches only overwrite the fields they name, so a second call layers on top of the
 * first.
 */
#include "testing/client_setup/SetupCommandLine.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

constexpr wchar_t kBlanks[] = L" \t";

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring Trim(const std::wstring& text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Where the last "/D=" that starts an argument begins, or npos.
size_t FolderSwitchAt(const std::wstring& arguments) {
  const std::wstring lower = Lower(arguments);
  // Searches backwards and stops after checking position 0: in "/S /D=C:\x/d=y" the match at 10
  // follows 'x' and is skipped, and the one at 3 is returned.
  for (size_t at = lower.rfind(L"/d="); at != std::wstring::npos;
       at = at == 0 ? std::wstring::npos : lower.rfind(L"/d=", at - 1)) {
    if (at == 0 || lower[at - 1] == L' ' || lower[at - 1] == L'\t') return at;
  }
  return std::wstring::npos;
}

std::vector<std::wstring> SplitAtBlanks(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t at = text.find_first_not_of(kBlanks);
  while (at != std::wstring::npos) {
    const size_t end = text.find_first_of(kBlanks, at);
    // With no blank after it, the last part runs to the end of the text.
    parts.push_back(text.substr(at, end == std::wstring::npos ? end : end - at));
    at = end == std::wstring::npos ? end : text.find_first_not_of(kBlanks, end);
  }
  return parts;
}

// A decimal number; |fallback| when the text is not one.
unsigned long long DecimalOr(const std::wstring& text, unsigned long long fallback) {
  // A leading digit is required because wcstoull would also take leading blanks and a sign;
  // trailing text such as "12ab" gives the fallback.
  if (text.empty() || !std::iswdigit(text[0])) return fallback;
  wchar_t* end = nullptr;
  const unsigned long long value = std::wcstoull(text.c_str(), &end, 10);
  return *end == L'\0' ? value : fallback;
}

DWORD DwordOr(const std::wstring& text, DWORD fallback) {
  const unsigned long long value = DecimalOr(text, fallback);
  // "4294967296" is one above MAXDWORD and becomes the fallback, 0 for both delay switches.
  return value > MAXDWORD ? fallback : static_cast<DWORD>(value);
}

// A switch without a value is on; "/key=0" is off.
bool FlagValue(const std::wstring& value) { return value != L"0"; }

void ApplySwitch(const std::wstring& key, const std::wstring& value, SetupOptions* options) {
  if (key == L"/s") {
    options->silent = FlagValue(value);
  } else if (key == L"/show") {
    options->show = FlagValue(value);
  } else if (key == L"/notifywnd") {
    const unsigned long long handle = DecimalOr(value, 0);
    options->notifyWindow =
        handle > UINTPTR_MAX ? nullptr : reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle));
  } else if (key == L"/testnomutex") {
    options->noMutex = FlagValue(value);
  } else if (key == L"/testcrash") {
    options->crash = FlagValue(value);
  } else if (key == L"/testfail") {
    options->fail = FlagValue(value);
  } else if (key == L"/testmessages") {
    options->postMessages = FlagValue(value);
  } else if (key == L"/testnoend") {
    options->noEnd = FlagValue(value);
  } else if (key == L"/testhang") {
    options->hangSeconds = DwordOr(value, 0);
  } else if (key == L"/teststepdelay") {
    options->stepDelayMs = DwordOr(value, 0);
  }
}

void ApplyArgument(const std::wstring& argument, SetupOptions* options) {
  if (argument.empty() || argument[0] != L'/') return;
  const size_t eq = argument.find(L'=');
  // "/TestHang=5" gives key "/testhang" and value "5"; without '=' the whole argument is the key
  // and the value is empty, which FlagValue reads as on. Only the key is lower-cased.
  const std::wstring value = eq == std::wstring::npos ? std::wstring() : argument.substr(eq + 1);
  ApplySwitch(Lower(argument.substr(0, eq)), value, options);
}

}  // namespace

std::wstring ArgumentsOf(const std::wstring& commandLine) {
  size_t at = commandLine.find_first_not_of(kBlanks);
  if (at == std::wstring::npos) return std::wstring();
  // An unclosed quote takes the whole line as the program name and leaves no arguments; otherwise
  // the returned text keeps the blank that follows the name.
  if (commandLine[at] == L'"') {
    const size_t close = commandLine.find(L'"', at + 1);
    at = close == std::wstring::npos ? commandLine.size() : close + 1;
  } else {
    at = commandLine.find_first_of(kBlanks, at);
    if (at == std::wstring::npos) at = commandLine.size();
  }
  return commandLine.substr(at);
}

void ReadSetupSwitches(const std::wstring& arguments, SetupOptions* options) {
  const size_t folderAt = FolderSwitchAt(arguments);
  for (const std::wstring& argument : SplitAtBlanks(arguments.substr(0, folderAt))) {
    ApplyArgument(argument, options);
  }
  // The offset skips the three characters of "/D=".
  if (folderAt != std::wstring::npos)
    options->folder = NormaliseFolder(arguments.substr(folderAt + 3));
}

std::wstring NormaliseFolder(const std::wstring& folder) {
  std::wstring text = Trim(folder);
  if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
    text = Trim(text.substr(1, text.size() - 2));
  }
  while (text.size() > 1 && text.back() == L'\\' && !(text.size() == 3 && text[1] == L':')) {
    text.pop_back();
  }
  return text;
}
