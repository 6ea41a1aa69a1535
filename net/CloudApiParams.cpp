/*
 * Builds the query and signature text of cloud API requests from a name-ordered parameter map,
 * plus the random "rand" value and the host-and-port helpers for resolver overrides.
 * JoinCloudParams and CloudQuery share one joining loop and differ only in whether each value goes
 * through EscapeCloudValue, so the signature text and the query list parameters in the same order.
 */
#include "net/CloudApiParams.h"

#include <cstdlib>
#include <random>

namespace {

constexpr uint32_t kRandLow = 100000;
constexpr uint32_t kRandSpan = 900000;

bool KeptInQuery(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // '%' is kept, so a value that already holds escapes passes through without being escaped a
  // second time.
  for (const char* kept = "!'()*-./:_~%"; *kept; ++kept) {
    if (c == static_cast<unsigned char>(*kept)) return true;
  }
  return false;
}

template <typename ValueFn>
std::string Join(const CloudParams& params, ValueFn value) {
  std::string text;
  for (const auto& [name, raw] : params) {
    if (!text.empty()) text += '&';
    text += name + "=" + value(raw);
  }
  return text;
}

}  // namespace

uint32_t CloudRand(uint64_t seconds) {
  std::mt19937 generator(static_cast<uint32_t>(seconds));
  // 2^32 / 900000 rounds down to 4772, so limit is 4294800000. Draws at or above it are redrawn.
  const uint64_t limit = (uint64_t{1} << 32) / kRandSpan * kRandSpan;
  uint32_t draw = generator();
  while (draw >= limit) draw = generator();
  // A draw of 1234567 gives 1234567 % 900000 = 334567, plus 100000 = 434567.
  return kRandLow + draw % kRandSpan;
}

std::string JoinCloudParams(const CloudParams& params) {
  return Join(params, [](const std::string& value) { return value; });
}

std::string CloudSignatureText(const CloudParams& params) {
  // The signing key is appended directly after the last value, with no "&" before it.
  return JoinCloudParams(params) + kCloudSigningKey;
}

std::string EscapeCloudValue(const std::string& value) {
  static const char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (const char byte : value) {
    const unsigned char c = static_cast<unsigned char>(byte);
    if (KeptInQuery(c)) {
      escaped += byte;
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      // A space (0x20) becomes "%20", and byte 0xE4 becomes "%e4".
      escaped += kHex[c & 0x0F];
    }
  }
  return escaped;
}

std::string CloudQuery(const CloudParams& params) { return Join(params, EscapeCloudValue); }

void SplitHostPort(const std::string& host, std::string* name, int* port, int defaultPort) {
  *name = host;
  *port = defaultPort;
  // rfind uses the last colon. Text after it that is not a number from 1 to 65535 keeps
  // |defaultPort|, but the name is still cut there: "host:abc" gives "host" and the default port.
  const size_t colon = host.rfind(':');
  if (colon == std::string::npos) return;
  const int parsed = std::atoi(host.c_str() + colon + 1);
  if (parsed > 0 && parsed < 65536) *port = parsed;
  name->resize(colon);
}

std::string FallbackResolveEntry(const std::string& url, const std::string& apiHost,
                                 const std::string& address) {
  const int schemePort = url.compare(0, 8, "https://") == 0 ? 443 : 80;
  std::string name;
  int port = 0;
  SplitHostPort(apiHost, &name, &port, schemePort);
  return name + ":" + std::to_string(port) + ":" + address;
}
