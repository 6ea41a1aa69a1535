/*
 * Implements the installer's callback. Digest returns OpenSSL's MD5 as lowercase hex, and Proxy
 * reports the product's configured proxy only when ShouldUseConfiguredProxy agrees.
 */
#include "net/TeamHttpCallback.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cstdio>

#include "common/HexDigits.h"
#include "common/TextConvert.h"
#include "common/ProductFacts.h"
#include "net/DirectConnection.h"

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[MD5_DIGEST_LENGTH] = {};
  MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return HexDigits(digest, sizeof(digest), HexCase::kLower);
}

std::string CTeamHttpCallback::Digest(const std::string& bytes) { return Md5Hex(bytes); }

bool CTeamHttpCallback::Proxy(std::string* host, unsigned* port) {
  if (!ShouldUseConfiguredProxy()) return false;
  const IProductFacts& facts = ProductFacts();
  // If the host does not convert, no proxy is reported and the request goes direct.
  if (!UrlToAscii(facts.ProxyHost(), host)) return false;  // never a look-alike host
  *port = facts.ProxyPort();
  return true;
}
