#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

// A PEM private key, or (for public-only uses) a PEM public key.
PkeyPtr LoadKey(const std::string& path);

// The key's public half in the installer's stored layout.
std::vector<uint8_t> PublicLayout(EVP_PKEY* key);

// RSA private-key operation with PKCS #1 v1.5 type 1 framing on |message|.
bool SignRaw(EVP_PKEY* key, const std::vector<uint8_t>& message, std::vector<uint8_t>* signature);
