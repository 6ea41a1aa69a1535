#pragma once

#include <optional>
#include <string>

// The client's App Paths entry (HKLM, 32-bit view) that the setup writes.
inline constexpr wchar_t kClientAppPathKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvsafe.exe";

// Reads a text value of the entry; nullopt when absent. An empty |name| is
// the default value.
std::optional<std::wstring> ReadClientAppPath(const std::wstring& name);

// Removes the entry for the time of a test; on destruction removes it again
// and puts back its default and "Path" values if it existed before.
class CAppPathGuard {
 public:
  CAppPathGuard();
  ~CAppPathGuard();
  CAppPathGuard(const CAppPathGuard&) = delete;
  CAppPathGuard& operator=(const CAppPathGuard&) = delete;

 private:
  bool existed_ = false;
  std::optional<std::wstring> program_;
  std::optional<std::wstring> folder_;
};
