/*
 * Wraps OpenSSL for the signing tool. It loads PEM keys, turns an RSA key's public half into the
 * installer's layout, and signs with raw PKCS #1 v1.5 padding. OpenSSL objects are freed by
 * unique_ptr deleters, so no early return leaks them.
 */
#include "tools/signtool/KeyFile.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>

#include "trust/RsaPublicKey.h"

namespace {
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct BnDeleter {
  void operator()(BIGNUM* bn) const { BN_free(bn); }
};
struct CtxDeleter {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

// Fetches the named big-number parameter as minimal big-endian bytes. It returns an empty vector
// if the key lacks that parameter.
std::vector<uint8_t> BigEndian(EVP_PKEY* key, const char* name) {
  BIGNUM* raw = nullptr;
  if (!EVP_PKEY_get_bn_param(key, name, &raw)) return {};
  std::unique_ptr<BIGNUM, BnDeleter> bn(raw);
  std::vector<uint8_t> bytes(static_cast<size_t>(BN_num_bytes(bn.get())));
  BN_bn2bin(bn.get(), bytes.data());
  return bytes;
}
}  // namespace

PkeyPtr LoadKey(const std::string& path) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_file(path.c_str(), "r"));
  if (!bio) return nullptr;
  PkeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (key) return key;
  // The failed private-key read has consumed input, so the BIO is rewound before the public-key
  // read is tried.
  BIO_reset(bio.get());
  return PkeyPtr(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

std::vector<uint8_t> PublicLayout(EVP_PKEY* key) {
  const int bits = EVP_PKEY_get_bits(key);
  // This is the key size in bytes, rounded up: 4096 bits gives 512, 1024 gives 128, and 1025 would
  // give 129.
  const size_t field = static_cast<size_t>((bits + 7) / 8);
  return MakeRsaKeyLayout(static_cast<unsigned>(bits), BigEndian(key, OSSL_PKEY_PARAM_RSA_N),
                          BigEndian(key, OSSL_PKEY_PARAM_RSA_E), field);
}

bool SignRaw(EVP_PKEY* key, const std::vector<uint8_t>& message, std::vector<uint8_t>* signature) {
  std::unique_ptr<EVP_PKEY_CTX, CtxDeleter> ctx(EVP_PKEY_CTX_new(key, nullptr));
  size_t size = 0;
  // The first EVP_PKEY_sign call has no output buffer and only reports the largest signature size.
  if (!ctx || EVP_PKEY_sign_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
      EVP_PKEY_sign(ctx.get(), nullptr, &size, message.data(), message.size()) <= 0) {
    return false;
  }
  signature->resize(size);
  if (EVP_PKEY_sign(ctx.get(), signature->data(), &size, message.data(), message.size()) <= 0) {
    return false;
  }
  // The buffer is trimmed to the length the second call actually wrote.
  signature->resize(size);
  return true;
}
