/*
 * Computes a file's MD5 as upper-case hexadecimal text and compares it with an expected value.
 * Both FileMd5Matches overloads hash through FileMd5Hex. The path overload opens the file for
 * shared reading and then uses the handle overload, which rewinds and reads 1 MiB blocks until
 * ReadFile reports zero bytes.
 */
#include "trust/FileDigest.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "common/Handle.h"
#include "common/HexDigits.h"

namespace {

bool MatchesIgnoringCase(const std::wstring& actual, const std::wstring& expected) {
  return actual.size() == expected.size() &&
         std::equal(actual.begin(), actual.end(), expected.begin(), [](wchar_t a, wchar_t e) {
           // Only |expected| is upper-cased, because |actual| always comes from FileMd5Hex in
           // upper case; so "ab12" and "AB12" both match.
           return a == static_cast<wchar_t>(std::towupper(e));
         });
}

}  // namespace

bool FileMd5Hex(HANDLE file, std::wstring* hex) {
  LARGE_INTEGER start = {};
  // Hashing starts at byte 0 whatever the caller's position was, and the handle is left at end of
  // file afterwards.
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  std::vector<unsigned char> buffer(1 << 20);
  MD5_CTX ctx;
  MD5_Init(&ctx);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      return false;
    }
    // A successful read of zero bytes marks end of file.
    if (read == 0) break;
    MD5_Update(&ctx, buffer.data(), read);
  }
  unsigned char digest[16];
  MD5_Final(digest, &ctx);
  const std::string digits = HexDigits(digest, sizeof(digest), HexCase::kUpper);
  hex->assign(digits.begin(), digits.end());
  return true;
}

bool FileMd5Hex(const std::wstring& path, std::wstring* hex) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  return file.Valid() && FileMd5Hex(file.Get(), hex);
}

bool FileMd5Matches(const std::wstring& path, const std::wstring& expected) {
  std::wstring actual;
  return FileMd5Hex(path, &actual) && MatchesIgnoringCase(actual, expected);
}

bool FileMd5Matches(HANDLE file, const std::wstring& expected) {
  std::wstring actual;
  return FileMd5Hex(file, &actual) && MatchesIgnoringCase(actual, expected);
}
