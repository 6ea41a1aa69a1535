/*
 * Recovers the message inside an RSA PKCS #1 v1.5 type 1 signature, using keys kept in the maker's
 * byte layout. RsaRecoverType1 raises the signature to the public exponent with OpenSSL big
 * numbers in PublicKeyOperation. It then strips the framing in UnpadType1 and limits the message
 * length. MakeRsaKeyLayout builds the stored layout that RsaKeyLayout reads.
 */
#include "trust/RsaPublicKey.h"

#include <openssl/bn.h>

#include <memory>

#include "trust/ByteOrder.h"

namespace {

struct BnDeleter {
  void operator()(BIGNUM* bn) const { BN_free(bn); }
};
struct BnCtxDeleter {
  void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using CBigNum = std::unique_ptr<BIGNUM, BnDeleter>;

// s^e mod n as a block of the modulus' length; false when s is not below n.
// Only OpenSSL's big-number arithmetic is used: its RSA objects would bring
// the whole provider machinery into the executable for one public-key step.
bool PublicKeyOperation(const RsaKeyLayout& key, const uint8_t* signature, size_t signatureSize,
                        std::vector<uint8_t>* block) {
  const int field = static_cast<int>(key.FieldSize());
  CBigNum n(BN_bin2bn(key.Modulus(), field, nullptr));
  CBigNum e(BN_bin2bn(key.Exponent(), field, nullptr));
  CBigNum s(BN_bin2bn(signature, static_cast<int>(signatureSize), nullptr));
  CBigNum m(BN_new());
  std::unique_ptr<BN_CTX, BnCtxDeleter> ctx(BN_CTX_new());
  // A zero modulus or a zero exponent is refused before any arithmetic.
  if (!n || !e || !s || !m || !ctx || BN_is_zero(n.get()) || BN_is_zero(e.get())) return false;
  // The block length follows the modulus' real byte length, not the field size, so leading zero
  // bytes in the field do not count.
  const int length = BN_num_bytes(n.get());
  // A signature longer than the modulus, or numerically not below it, is refused.
  if (signatureSize > static_cast<size_t>(length) || BN_ucmp(s.get(), n.get()) >= 0) return false;
  if (!BN_mod_exp(m.get(), s.get(), e.get(), n.get(), ctx.get())) return false;
  block->assign(static_cast<size_t>(length), 0);
  // BN_bn2binpad fills with leading zeros up to |length|, so the 00 at the block's start is kept.
  return BN_bn2binpad(m.get(), block->data(), length) == length;
}

// Block type 1: 00 01, at least eight FF, 00, message.
bool UnpadType1(const std::vector<uint8_t>& block, std::vector<uint8_t>* message) {
  // Eleven bytes is the smallest frame: two lead bytes, eight FF bytes and the 00 separator.
  if (block.size() < 11 || block[0] != 0x00 || block[1] != 0x01) return false;
  size_t i = 2;
  while (i < block.size() && block[i] == 0xFF) ++i;
  // For example, a 128-byte block of 00 01, 109 FF bytes, 00 and a 16-byte message stops with i at
  // 111. The 109 padding bytes pass, and the message is bytes 112 to 127.
  if (i - 2 < 8 || i >= block.size() || block[i] != 0x00) return false;
  message->assign(block.begin() + static_cast<long>(i) + 1, block.end());
  return true;
}

}  // namespace

unsigned RsaKeyLayout::Bits() const { return size < 2 ? 0 : ReadLe16(data); }

bool RsaRecoverType1(const RsaKeyLayout& key, const uint8_t* signature, size_t signatureSize,
                     size_t maxMessage, std::vector<uint8_t>* message) {
  // The message is cleared first so that every failure leaves it empty.
  message->clear();
  if (key.FieldSize() == 0) return false;
  std::vector<uint8_t> block;
  std::vector<uint8_t> recovered;
  if (!PublicKeyOperation(key, signature, signatureSize, &block) ||
      !UnpadType1(block, &recovered) || recovered.size() > maxMessage) {
    return false;
  }
  *message = std::move(recovered);
  return true;
}

std::vector<uint8_t> MakeRsaKeyLayout(unsigned bits, const std::vector<uint8_t>& modulus,
                                      const std::vector<uint8_t>& exponent, size_t fieldSize) {
  std::vector<uint8_t> layout(2 + 2 * fieldSize, 0);
  if (modulus.size() > fieldSize || exponent.size() > fieldSize) return {};
  WriteLe16(layout.data(), static_cast<uint16_t>(bits));
  // For example, with a field of 128, a 128-byte modulus and a 3-byte exponent, the layout has 258
  // bytes. The modulus sits at 2..129, the exponent at 255..257, and the rest is zero; a value
  // longer than its field gives an empty result.
  std::copy(modulus.begin(), modulus.end(), layout.begin() + 2 + (fieldSize - modulus.size()));
  std::copy(exponent.begin(), exponent.end(), layout.end() - exponent.size());
  return layout;
}
