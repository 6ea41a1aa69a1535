/*
 * Reads and writes the cloud client's registry values under HKLM: the stored token, the clock
 * difference to the server, a per-host fail counter kept in a volatile key, and per-host fallback
 * addresses. Tokens are converted between the ANSI code page and UTF-16 on the way in and out. A
 * missing key or a failed write shows up as an empty result, zero or false.
 */
#include "net/CloudApiRegistry.h"

#include "common/Registry.h"
#include "common/TextConvert.h"

namespace cloud_registry {
namespace {

constexpr DWORD kTextLimit = 4096;

std::wstring FailValueName(const std::wstring& apiHost) { return apiHost + L"_fail_times"; }

std::wstring FromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  // The first call only measures the length; the second fills a buffer of exactly that size.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

bool SetValue(HKEY key, const wchar_t* name, DWORD type, const void* data, size_t size) {
  return RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data),
                        static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

}  // namespace

std::string ReadToken() {
  std::wstring token;
  if (!ReadRegText(HKEY_LOCAL_MACHINE, kPcInfoKey, L"mtoken", kTextLimit, &token)) return std::string();
  return ToAnsi(token);
}

bool WriteToken(const std::string& token) {
  CRegKey key;
  if (!key.Create(HKEY_LOCAL_MACHINE, kPcInfoKey, KEY_SET_VALUE)) return false;
  const std::wstring wide = FromAnsi(token);
  // The byte count includes the terminating null character, as REG_SZ data expects.
  return SetValue(key.Get(), L"mtoken", REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

bool WriteTimeDifference(int64_t seconds) {
  CRegKey key;
  if (!key.Create(HKEY_LOCAL_MACHINE, kSecurityKey, KEY_SET_VALUE)) return false;
  // The signed 64-bit difference is stored as eight raw bytes.
  return SetValue(key.Get(), L"difflocaltime", REG_QWORD, &seconds, sizeof(seconds));
}

DWORD ReadFailCount(const std::wstring& apiHost) {
  DWORD count = 0;
  if (!ReadRegDword(HKEY_LOCAL_MACHINE, kOnceKey, FailValueName(apiHost), &count)) return 0;
  return count;
}

bool RaiseFailCount(const std::wstring& apiHost) {
  // A missing or unreadable counter counts as 0, so the first failure writes 1.
  const DWORD count = ReadFailCount(apiHost) + 1;
  CRegKey parent;
  // BackUpIp is created or opened first, so that the volatile Once key has an existing parent when
  // it is created.
  if (!parent.Create(HKEY_LOCAL_MACHINE, kBackUpIpKey, KEY_READ)) return false;
  CRegKey once;
  if (!once.Create(HKEY_LOCAL_MACHINE, kOnceKey, KEY_READ | KEY_SET_VALUE, REG_OPTION_VOLATILE)) return false;
  return SetValue(once.Get(), FailValueName(apiHost).c_str(), REG_DWORD, &count, sizeof(count));
}

std::wstring ReadFallbackAddress(const std::wstring& apiHost) {
  std::wstring address;
  DWORD type = 0;
  // Only REG_SZ data is accepted; a value of any other type, REG_EXPAND_SZ included, gives empty
  // text.
  if (!ReadRegText(HKEY_LOCAL_MACHINE, kBackUpIpKey, apiHost, kTextLimit, &address, &type) ||
      type != REG_SZ) {
    return std::wstring();
  }
  return address;
}

}  // namespace cloud_registry
