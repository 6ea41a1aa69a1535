// The cloud API request's parameters: rand, order, escaping, signature
// text and the fallback resolver entry.
#include <gtest/gtest.h>

#include <random>

#include "net/CloudApiCrypto.h"
#include "net/CloudApiParams.h"

namespace {

// 5489 is mt19937's default seed; checking the first output pins the engine to the standard 32-bit
// Mersenne Twister.
TEST(CloudParams, GeneratorIsTheStandardMt19937) {
  std::mt19937 generator(5489u);
  EXPECT_EQ(generator(), 3499211612u);
}

// Expected values from an independent MT19937 (init_genrand) written in
// Python: first output below 4294800000, 100000 + output % 900000.
TEST(CloudParams, RandFollowsTheSecondsSeed) {
  // Seeds keep only the low 32 bits: 4294967303 is 2^32 + 7 and seeds like 7, and 1099511640121 is
  // 2^40 + 12345 and seeds like 12345.
  const struct {
    uint64_t seconds;
    uint32_t rand;
  } cases[] = {
      {0, 136044},          {1, 195845},          {1700000000, 343830},
      {1735689600, 535984}, {4294967295, 926371}, {4294967303ull, 241615},  // seed truncated to 32 bits
      {1099511640121ull, 370690},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CloudRand(c.seconds), c.rand) << c.seconds;
    EXPECT_EQ(CloudRand(c.seconds), CloudRand(c.seconds));  // same second, same rand
  }
  // A sweep of 2000 consecutive seconds checks that every value is six digits, from 100000 to
  // 999999.
  for (uint64_t t = 1700000000; t < 1700002000; ++t) {
    const uint32_t value = CloudRand(t);
    ASSERT_GE(value, 100000u);
    ASSERT_LE(value, 999999u);
  }
}

// Names are inserted in reverse order, so the result shows sorting by bytes: '2' < '3' < 'i' puts
// m2, m3 before mid, and sign < src < sver.
TEST(CloudParams, NamesAreOrderedByteWise) {
  CloudParams params;
  for (const char* name : {"ver", "tver", "timestamp", "sver", "src", "sign", "rand", "q", "mid", "m3", "m2"}) {
    params[name] = "v";
  }
  EXPECT_EQ(JoinCloudParams(params),
            "m2=v&m3=v&mid=v&q=v&rand=v&sign=v&src=v&sver=v&timestamp=v&tver=v&ver=v");
}

// The signature text joins raw values with '&' and appends the key directly after the last value
// with no separator. The query escapes the same values in lower-case hex, and an empty value still
// appears as "mid=".
TEST(CloudParams, SignatureTextAppendsTheKeyToUnescapedValues) {
  const CloudParams params = {{"src", "pc_app"}, {"q", "a+b|&|c="}, {"mid", ""}};
  EXPECT_EQ(CloudSignatureText(params), "mid=&q=a+b|&|c=&src=pc_app5d0c7e19a2b84f63c1e9d07a3b6f2c48");
  EXPECT_EQ(CloudQuery(params), "mid=&q=a%2bb%7c%26%7cc%3d&src=pc_app");
}

// Unreserved characters and '%' itself pass unchanged, a space becomes %20 rather than '+', and
// control or high bytes are escaped one byte at a time.
TEST(CloudParams, Escaping) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"AZaz09", "AZaz09"},
      {"!'()*-./:_~%", "!'()*-./:_~%"},
      {"a b", "a%20b"},
      {"+=&|?#", "%2b%3d%26%7c%3f%23"},
      {"\xC4\xE3\x01", "%c4%e3%01"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeCloudValue(c.in), c.out) << c.in;
}

// The entry is host:port:address. Port 443 is used only for the exact lower-case "https" scheme,
// and a host that carries its own port gets no second one.
TEST(CloudParams, FallbackResolveEntry) {
  const struct {
    const char* url;
    const char* host;
    const char* entry;
  } cases[] = {
      {"https://api.example/x", "api.example", "api.example:443:127.0.0.1"},
      {"http://api.example/x", "api.example", "api.example:80:127.0.0.1"},
      {"HTTPS://api.example/x", "api.example", "api.example:80:127.0.0.1"},  // scheme compared as written
      {"https://127.0.0.1:18443/x", "127.0.0.1:18443", "127.0.0.1:18443:127.0.0.1"},  // the host's own port
  };
  for (const auto& c : cases) EXPECT_EQ(FallbackResolveEntry(c.url, c.host, "127.0.0.1"), c.entry) << c.url;
}

// Padding is added for lengths of 1 and 2 bytes; decoding rejects a length that is not a multiple
// of four ("Zm9") and characters outside the alphabet ("Zm9*").
TEST(CloudCrypto, Base64) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    const std::string plain = c.plain;
    EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), c.encoded);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Base64Decode(c.encoded, &bytes)) << c.encoded;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain);
  }
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(Base64Decode("Zm9", &bytes));
  EXPECT_FALSE(Base64Decode("Zm9*", &bytes));
}

// A 1024-bit key gives 128-byte blocks, and type-2 padding takes 11 of them, leaving 117 plaintext
// bytes. So 235 bytes need 3 blocks: 3*172 + 2*3 = 522 characters.
TEST(CloudCrypto, EncryptionCutsBlocksOf117Bytes) {
  const RsaKeyLayout key = CloudApiKey(1);
  ASSERT_EQ(key.Bits(), 1024u);
  const struct {
    size_t length;
    size_t blocks;
  } cases[] = {{1, 1}, {117, 1}, {118, 2}, {234, 2}, {235, 3}};
  for (const auto& c : cases) {
    std::string encrypted;
    ASSERT_TRUE(EncryptCloudText(key, std::string(c.length, 'x'), &encrypted));
    size_t blocks = 1;
    // Blocks are joined by "|&|", so the count is the number of separators plus one.
    for (size_t at = encrypted.find("|&|"); at != std::string::npos; at = encrypted.find("|&|", at + 1)) ++blocks;
    EXPECT_EQ(blocks, c.blocks) << c.length;
    EXPECT_EQ(encrypted.size(), c.blocks * 172 + (c.blocks - 1) * 3);  // 128 bytes -> 172 Base64
  }
  std::string first, second;
  ASSERT_TRUE(EncryptCloudText(key, "same", &first));
  ASSERT_TRUE(EncryptCloudText(key, "same", &second));
  // The random padding bytes make two encryptions of the same text differ.
  EXPECT_NE(first, second);  // random filler
  std::vector<uint8_t> block;
  EXPECT_FALSE(RsaEncryptType2(key, std::string(118, 'x'), &block));
}

}  // namespace
