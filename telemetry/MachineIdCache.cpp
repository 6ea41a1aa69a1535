/*
 * Reads and writes the identifier's registry cache through the platform. ReadCachedMachineId
 * accepts a value only when its second half matches the MidDigest of its first half.
 * StoreMachineId writes the identifier with that digest appended.
 */
#include "telemetry/MachineIdCache.h"

#include "telemetry/MachineIdDigest.h"

namespace {

constexpr char kMidValue[] = "mid";
constexpr char kOldMidValue[] = "mid_old";
constexpr DWORD kCacheReadBytes = 1024;
constexpr DWORD kOldValueReadBytes = 256;
constexpr std::size_t kMidChars = 32;

// Lowers ASCII letters only, so the check does not depend on the locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool ReadCachedMachineId(IMachineIdPlatform& platform, std::string& mid) {
  std::string stored;
  if (!platform.ReadCacheValue(kMidValue, kCacheReadBytes, stored)) return false;
  // A value of any other length is rejected, including an identifier stored without its digest.
  if (stored.size() != 2 * kMidChars) return false;
  const std::string candidate = stored.substr(0, kMidChars);
  // The digest half may be in either case, so "…AB32" matches a computed "…ab32".
  if (!EqualIgnoringCase(MidDigest(candidate), stored.substr(kMidChars))) return false;
  mid = candidate;
  return true;
}

void StoreMachineId(IMachineIdPlatform& platform, const std::string& mid) {
  std::string current;
  // The value read, up to 256 bytes, goes to "mid_old" when it is not equal to |mid|.
  if (platform.ReadCacheValue(kMidValue, kOldValueReadBytes, current) && current != mid) {
    platform.WriteCacheValue(kOldMidValue, current);
  }
  platform.WriteCacheValue(kMidValue, mid + MidDigest(mid));
}
