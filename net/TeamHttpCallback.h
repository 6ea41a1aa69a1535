#pragma once

#include "net/TeamHttp.h"

// The installer's callback: MD5 digests, and the configured proxy when the
// direct connection fails.
class CTeamHttpCallback : public ITeamHttpCallback2 {
 public:
  std::string Digest(const std::string& bytes) override;
  int Reserved() override { return 0; }
  bool Proxy(std::string* host, unsigned* port) override;
};

// MD5 (RFC 1321) of |bytes| as 32 lowercase hexadecimal characters.
std::string Md5Hex(const std::string& bytes);
