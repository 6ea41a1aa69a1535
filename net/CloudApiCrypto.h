#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trust/RsaPublicKey.h"

// The cryptography of the cloud API: parameter encryption with the
// service's public keys and the decoding of its answers. Only OpenSSL's
// big-number, AES and Base64 functions are used.

// The service's key for |selector|: 1 the answer key, any other the other
// key (both 1024-bit, in the maker's stored layout).
RsaKeyLayout CloudApiKey(int selector);

// Base64 without line breaks.
std::string Base64Encode(const uint8_t* data, size_t size);
// False for text that is not Base64 (whitespace around it is allowed).
bool Base64Decode(const std::string& text, std::vector<uint8_t>* bytes);

// RSAES-PKCS1-v1_5 (block type 2, random non-zero filler) of |message|,
// which must be at most the block size minus 11 bytes.
bool RsaEncryptType2(const RsaKeyLayout& key, const std::string& message,
                     std::vector<uint8_t>* block);

// |text| cut into pieces of the block size minus 11, each encrypted and
// Base64-encoded, joined with "|&|". False when encryption fails.
bool EncryptCloudText(const RsaKeyLayout& key, const std::string& text, std::string* encrypted);

// The reverse of a "|&|"-joined list of Base64 blocks signed with the
// service's private key (block type 1): the concatenated messages.
bool DecodeCloudBlocks(const RsaKeyLayout& key, const std::string& text, std::string* plain);

// AES-128-CBC decryption of |data| (rounded up to a multiple of 16 with
// zero bytes); a last byte b of 1 to 15 below the length removes b bytes.
bool AesDecryptCloudData(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv,
                         std::vector<uint8_t> data, std::string* plain);
