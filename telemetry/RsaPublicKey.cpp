/*
 * Recovers the message inside an RSA PKCS#1 type 1 signature. The public key comes from a layout
 * as MakeRsaKeyLayout writes it: two little-endian bytes of bit count, then modulus and exponent,
 * each big-endian and right-aligned in a field of fieldSize bytes.
 */
#include "telemetry/RsaPublicKey.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <memory>

#include "telemetry/ByteOrder.h"

namespace {

struct RsaDeleter {
  void operator()(RSA* rsa) const { RSA_free(rsa); }
};
struct BnDeleter {
  void operator()(BIGNUM* bn) const { BN_free(bn); }
};

std::unique_ptr<RSA, RsaDeleter> MakeRsa(const RsaKeyLayout& key) {
  const int field = static_cast<int>(key.FieldSize());
  std::unique_ptr<BIGNUM, BnDeleter> n(BN_bin2bn(key.Modulus(), field, nullptr));
  std::unique_ptr<BIGNUM, BnDeleter> e(BN_bin2bn(key.Exponent(), field, nullptr));
  std::unique_ptr<RSA, RsaDeleter> rsa(RSA_new());
  if (!n || !e || !rsa || BN_is_zero(n.get()) || BN_is_zero(e.get())) return nullptr;
  // RSA_set0_key takes ownership only on success, so the numbers are released only afterwards; on
  // failure their owners free them.
  if (!RSA_set0_key(rsa.get(), n.get(), e.get(), nullptr)) return nullptr;
  n.release();
  e.release();
  return rsa;
}

}  // namespace

// Fewer than two bytes give 0.
unsigned RsaKeyLayout::Bits() const { return size < 2 ? 0 : ReadLe16(data); }

bool RsaRecoverType1(const RsaKeyLayout& key, const uint8_t* signature, size_t signatureSize,
                     size_t maxMessage, std::vector<uint8_t>* message) {
  message->clear();
  if (key.FieldSize() == 0) return false;
  const auto rsa = MakeRsa(key);
  if (!rsa) return false;
  // Sized to the modulus bytes, the most the decryption can write.
  std::vector<uint8_t> out(static_cast<size_t>(RSA_size(rsa.get())));
  // OpenSSL refuses a signature not below the modulus and checks the type 1
  // framing: 00 01, at least eight FF, 00, message.
  const int length = RSA_public_decrypt(static_cast<int>(signatureSize), signature, out.data(),
                                        rsa.get(), RSA_PKCS1_PADDING);
  // On failure the message stays empty from the clear above.
  if (length < 0 || static_cast<size_t>(length) > maxMessage) return false;
  message->assign(out.begin(), out.begin() + length);
  return true;
}

std::vector<uint8_t> MakeRsaKeyLayout(unsigned bits, const std::vector<uint8_t>& modulus,
                                      const std::vector<uint8_t>& exponent, size_t fieldSize) {
  std::vector<uint8_t> layout(2 + 2 * fieldSize, 0);
  if (modulus.size() > fieldSize || exponent.size() > fieldSize) return {};
  WriteLe16(layout.data(), static_cast<uint16_t>(bits));
  // Example: fieldSize 4 and modulus AB CD fill bytes 2 to 5 with 00 00 AB CD.
  std::copy(modulus.begin(), modulus.end(), layout.begin() + 2 + (fieldSize - modulus.size()));
  std::copy(exponent.begin(), exponent.end(), layout.end() - exponent.size());
  return layout;
}
