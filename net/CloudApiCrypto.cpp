/*
 * Implements the cloud API's RSA and AES steps with OpenSSL big numbers and CryptoAPI random
 * bytes. Outgoing text is cut into pieces, each padded with PKCS#1 type 2 by RsaEncryptType2,
 * raised to the public exponent in PublicStep, Base64-encoded and joined with the block separator.
 * Incoming signed blocks go the other way through SplitBlocks, Base64Decode and RsaRecoverType1,
 * and AES payloads are decrypted in CBC mode. Keys come from CloudApiKey in the layout that
 * RsaKeyLayout exposes through Modulus, Exponent, FieldSize and Bits.
 */
#include "net/CloudApiCrypto.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <windows.h>
#include <wincrypt.h>

#include <openssl/aes.h>
#include <openssl/bn.h>
#include <openssl/evp.h>

#include <memory>

#include "MakerKeys.h"

namespace {

constexpr char kBlockSeparator[] = "|&|";
// PKCS#1 v1.5 needs at least 11 bytes besides the message: 00, 02, at least eight filler bytes and
// 00.
constexpr size_t kFramingBytes = 11;
constexpr size_t kAesBlock = 16;

struct BnDeleter {
  void operator()(BIGNUM* bn) const { BN_free(bn); }
};
struct BnCtxDeleter {
  void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using CBigNum = std::unique_ptr<BIGNUM, BnDeleter>;

// Owns a CryptoAPI context used only for random bytes.
class CRandomSource {
 public:
  // A verify-only context needs no stored key container. On failure provider_ stays 0, and Fill
  // then reports false.
  CRandomSource() {
    if (!CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_FULL,
                              CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
      provider_ = 0;
    }
  }
  ~CRandomSource() {
    if (provider_) CryptReleaseContext(provider_, 0);
  }
  CRandomSource(const CRandomSource&) = delete;
  CRandomSource& operator=(const CRandomSource&) = delete;

  bool Fill(uint8_t* bytes, size_t size) {
    return provider_ && CryptGenRandom(provider_, static_cast<DWORD>(size), bytes);
  }

 private:
  HCRYPTPROV provider_ = 0;
};

// Random bytes none of which is zero.
bool NonZeroRandom(uint8_t* bytes, size_t size) {
  CRandomSource random;
  if (!random.Fill(bytes, size)) return false;
  for (size_t i = 0; i < size; ++i) {
    // Each zero byte is redrawn on its own until it is non-zero, so a zero can never end up in the
    // filler, where it would look like the separator.
    while (bytes[i] == 0) {
      if (!random.Fill(&bytes[i], 1)) return false;
    }
  }
  return true;
}

// Rounds bits up to whole bytes: a 1024-bit key gives 128.
size_t BlockSize(const RsaKeyLayout& key) { return (key.Bits() + 7) / 8; }

// m^e mod n for a block already padded to the modulus' length.
bool PublicStep(const RsaKeyLayout& key, const std::vector<uint8_t>& padded,
                std::vector<uint8_t>* block) {
  // Modulus and exponent are read as big-endian numbers of FieldSize bytes each.
  const int field = static_cast<int>(key.FieldSize());
  CBigNum n(BN_bin2bn(key.Modulus(), field, nullptr));
  CBigNum e(BN_bin2bn(key.Exponent(), field, nullptr));
  CBigNum m(BN_bin2bn(padded.data(), static_cast<int>(padded.size()), nullptr));
  CBigNum c(BN_new());
  std::unique_ptr<BN_CTX, BnCtxDeleter> ctx(BN_CTX_new());
  if (!n || !e || !m || !c || !ctx || BN_is_zero(n.get())) return false;
  // RSA only works on values below the modulus, so a larger padded block is refused rather than
  // reduced.
  if (BN_ucmp(m.get(), n.get()) >= 0) return false;
  if (!BN_mod_exp(c.get(), m.get(), e.get(), n.get(), ctx.get())) return false;
  const int length = BN_num_bytes(n.get());
  block->assign(static_cast<size_t>(length), 0);
  // bn2binpad left-pads the result with zeros, so every block has the full modulus length even
  // when the number is shorter.
  return BN_bn2binpad(c.get(), block->data(), length) == length;
}

// "a|&|b" gives "a" and "b". Text without a separator gives one part. A trailing separator gives
// an empty last part, which DecodeCloudBlocks then rejects as an empty block.
std::vector<std::string> SplitBlocks(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(kBlockSeparator); at != std::string::npos;
       at = text.find(kBlockSeparator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + sizeof(kBlockSeparator) - 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

RsaKeyLayout CloudApiKey(int selector) {
  // sizeof covers the whole stored key array, so the layout sees every byte.
  if (selector == 1) return {maker_keys::kCloudAnswer, sizeof(maker_keys::kCloudAnswer)};
  return {maker_keys::kCloudRequest, sizeof(maker_keys::kCloudRequest)};
}

std::string Base64Encode(const uint8_t* data, size_t size) {
  // Room for four characters per started group of three bytes, plus the terminator that
  // EVP_EncodeBlock writes: 5 bytes give 4*2+1 = 9, of which 8 are kept.
  std::string text(4 * ((size + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), data,
                                      static_cast<int>(size));
  text.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return text;
}

bool Base64Decode(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Empty or whitespace-only text decodes to no bytes and still succeeds.
  if (first == std::string::npos) return true;
  const std::string trimmed = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
  if (trimmed.size() % 4 != 0) return false;
  bytes->assign(trimmed.size() / 4 * 3, 0);
  const int decoded = EVP_DecodeBlock(bytes->data(), reinterpret_cast<const unsigned char*>(trimmed.data()),
                                      static_cast<int>(trimmed.size()));
  if (decoded < 0) return false;
  // EVP_DecodeBlock counts "=" padding as output bytes. "QQ==" decodes to 3 bytes, and the two
  // padding characters cut that to 1.
  size_t padding = 0;
  if (trimmed.back() == '=') ++padding;
  if (trimmed.size() >= 2 && trimmed[trimmed.size() - 2] == '=') ++padding;
  bytes->resize(static_cast<size_t>(decoded) - padding);
  return true;
}

bool RsaEncryptType2(const RsaKeyLayout& key, const std::string& message,
                     std::vector<uint8_t>* block) {
  const size_t size = BlockSize(key);
  if (key.FieldSize() == 0 || size < kFramingBytes || message.size() > size - kFramingBytes) {
    return false;
  }
  // 00 02, non-zero filler, 00, message.
  std::vector<uint8_t> padded(size, 0);
  padded[1] = 0x02;
  // For a 128-byte block and a 117-byte message, the filler is 128-3-117 = 8 bytes, the minimum
  // that kFramingBytes allows.
  const size_t filler = size - 3 - message.size();
  if (!NonZeroRandom(&padded[2], filler)) return false;
  std::copy(message.begin(), message.end(), padded.begin() + static_cast<long>(3 + filler));
  return PublicStep(key, padded, block);
}

bool EncryptCloudText(const RsaKeyLayout& key, const std::string& text, std::string* encrypted) {
  encrypted->clear();
  const size_t size = BlockSize(key);
  if (size <= kFramingBytes) return false;
  // With a 1024-bit key each piece holds 117 bytes, so 300 bytes of text become pieces of 117, 117
  // and 66 and three blocks joined by two separators. Empty text gives empty output and true.
  const size_t piece = size - kFramingBytes;
  for (size_t at = 0; at < text.size(); at += piece) {
    std::vector<uint8_t> block;
    if (!RsaEncryptType2(key, text.substr(at, piece), &block)) return false;
    if (at != 0) encrypted->append(kBlockSeparator);
    encrypted->append(Base64Encode(block.data(), block.size()));
  }
  return true;
}

bool DecodeCloudBlocks(const RsaKeyLayout& key, const std::string& text, std::string* plain) {
  plain->clear();
  for (const std::string& part : SplitBlocks(text)) {
    std::vector<uint8_t> block;
    std::vector<uint8_t> message;
    if (!Base64Decode(part, &block) || block.empty() ||
        !RsaRecoverType1(key, block.data(), block.size(), BlockSize(key), &message)) {
      return false;
    }
    plain->append(message.begin(), message.end());
  }
  return true;
}

bool AesDecryptCloudData(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv,
                         std::vector<uint8_t> data, std::string* plain) {
  plain->clear();
  if (key.size() != kAesBlock || iv.size() != kAesBlock) return false;
  // 20 bytes become 32. CBC decryption needs whole 16-byte blocks, so the added zero bytes are
  // decrypted along with the rest.
  data.resize((data.size() + kAesBlock - 1) / kAesBlock * kAesBlock, 0);
  AES_KEY schedule;
  if (AES_set_decrypt_key(key.data(), 128, &schedule) != 0) return false;
  std::vector<uint8_t> out(data.size());
  // AES_cbc_encrypt updates the IV buffer it is given, so it works on a copy and the caller's iv
  // stays unchanged.
  std::vector<uint8_t> chain(iv);
  if (!data.empty()) AES_cbc_encrypt(data.data(), out.data(), data.size(), &schedule, chain.data(), AES_DECRYPT);
  if (!out.empty()) {
    const uint8_t last = out.back();
    // With 32 output bytes and a last byte of 5, 27 bytes remain. A last byte of 0 or 16 or more
    // removes nothing, and a value not below the length never empties the output.
    if (last >= 1 && last <= 15 && last < out.size()) out.resize(out.size() - last);
  }
  plain->assign(out.begin(), out.end());
  return true;
}
