#pragma once

#include <windows.h>

#include <string>
#include <utility>

// Owns an open registry key.
class CRegKey {
 public:
  CRegKey() = default;
  ~CRegKey() { Close(); }
  CRegKey(CRegKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  CRegKey(const CRegKey&) = delete;
  CRegKey& operator=(const CRegKey&) = delete;

  // Opens |path| below |root| in the 32-bit view.
  bool Open(HKEY root, const std::wstring& path, REGSAM access = KEY_READ);
  bool Create(HKEY root, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE,
              DWORD options = REG_OPTION_NON_VOLATILE);
  HKEY Get() const { return key_; }
  void Close();

 private:
  HKEY key_ = nullptr;
};

// Reads a text value of at most |maxBytes| bytes (terminator included); a
// longer value reads as absent. |type| receives the value's type.
bool ReadRegText(HKEY root, const std::wstring& path, const std::wstring& name, DWORD maxBytes,
                 std::wstring* text, DWORD* type = nullptr);

bool ReadRegDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD* value);

// True when the value exists with at most |maxBytes| bytes, of any type.
bool RegValueExists(HKEY root, const std::wstring& path, const std::wstring& name, DWORD maxBytes);
