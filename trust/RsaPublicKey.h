#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// RSA public keys in the maker's stored layout: a 16-bit modulus length in
// bits (little-endian), then the modulus and the public exponent, each in a
// field of the same size, big-endian and right-aligned.
struct RsaKeyLayout {
  const uint8_t* data;
  size_t size;

  unsigned Bits() const;
  size_t FieldSize() const { return size < 2 ? 0 : (size - 2) / 2; }
  const uint8_t* Modulus() const { return data + 2; }
  const uint8_t* Exponent() const { return data + 2 + FieldSize(); }
};

// The public-key operation on |signature| followed by the removal of
// PKCS #1 v1.5 block type 1 framing. False when the signature is not below
// the modulus, the framing is wrong or the message is longer than
// |maxMessage|.
bool RsaRecoverType1(const RsaKeyLayout& key, const uint8_t* signature, size_t signatureSize,
                     size_t maxMessage, std::vector<uint8_t>* message);

// Builds the stored layout from big-endian modulus and exponent bytes, with
// fields of |fieldSize| bytes.
std::vector<uint8_t> MakeRsaKeyLayout(unsigned bits, const std::vector<uint8_t>& modulus,
                                      const std::vector<uint8_t>& exponent, size_t fieldSize);
