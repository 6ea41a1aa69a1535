/*
 * Computes a file's MD5 as upper-case hex and compares it with an expected hex text. FileMd5Hex
 * streams the file through one MD5 context and formats the 16-byte digest. FileMd5Matches builds
 * on it and upper-cases only the expected side.
 */
#include "telemetry/FileDigest.h"

#include <windows.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "common/Handle.h"

bool FileMd5Hex(const std::wstring& path, std::wstring* hex) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) return false;
  // A 1 MiB buffer is reused for every read. A successful read of 0 bytes marks the end of the
  // file.
  std::vector<unsigned char> buffer(1 << 20);
  MD5_CTX ctx;
  MD5_Init(&ctx);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      return false;
    }
    if (read == 0) break;
    MD5_Update(&ctx, buffer.data(), read);
  }
  unsigned char digest[16];
  MD5_Final(digest, &ctx);
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  hex->clear();
  // Each byte gives two digits, high nibble first, so 0x3A becomes "3A".
  for (unsigned char b : digest) {
    *hex += kDigits[b >> 4];
    *hex += kDigits[b & 15];
  }
  return true;
}

bool FileMd5Matches(const std::wstring& path, const std::wstring& expected) {
  std::wstring actual;
  // The sizes are compared first so that std::equal cannot read past the end of |expected|.
  if (!FileMd5Hex(path, &actual) || actual.size() != expected.size()) return false;
  return std::equal(actual.begin(), actual.end(), expected.begin(),
                    [](wchar_t a, wchar_t e) { return a == static_cast<wchar_t>(std::towupper(e)); });
}
