#include "net/TeamHttpCallback.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cstdio>

#include "common/TextConvert.h"
#include "common/ProductFacts.h"
#include "net/DirectConnection.h"

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[MD5_DIGEST_LENGTH] = {};
  MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  char text[2 * MD5_DIGEST_LENGTH + 1] = {};
  for (int i = 0; i < MD5_DIGEST_LENGTH; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return text;
}

std::string CTeamHttpCallback::Digest(const std::string& bytes) { return Md5Hex(bytes); }

bool CTeamHttpCallback::Proxy(std::string* host, unsigned* port) {
  if (!ShouldUseConfiguredProxy()) return false;
  const IProductFacts& facts = ProductFacts();
  if (!UrlToAscii(facts.ProxyHost(), host)) return false;  // never a look-alike host
  *port = facts.ProxyPort();
  return true;
}
