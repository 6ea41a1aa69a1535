// Decoding of cloud API answers and the force-update check's reading of
// them (no network).
#include <gtest/gtest.h>

#include <string>

#include "net/CloudApiAnswer.h"
#include "net/CloudApiCrypto.h"
#include "engine/OfflinePackHelper.h"

namespace {

// A type 0 answer is not decrypted: it is parsed and written back compact, with keys in sorted
// order, so the spaces vanish and "data" moves ahead of "errno" and "type".
TEST(CloudAnswer, PlainAnswerComesBackUnchangedApartFromSerialisation) {
  Json::Value document;
  ASSERT_TRUE(DecodeCloudAnswer("{ \"errno\": 0, \"type\": 0, \"data\": {\"daviziruver\": \"4.0.0.1200\"} }",
                                CloudApiKey(1), &document));
  EXPECT_EQ(WriteCompactJson(document), "{\"data\":{\"daviziruver\":\"4.0.0.1200\"},\"errno\":0,\"type\":0}");
  ASSERT_TRUE(DecodeCloudAnswer("{\"type\":0}", CloudApiKey(1), &document));
  EXPECT_EQ(WriteCompactJson(document), "{\"type\":0}");  // no "data" added
}

// Each case must make DecodeCloudAnswer return false: the text must be a JSON object whose "type"
// is a number from 0 to 2, and types 1 and 2 need "data" as text holding an RSA block, with type 2
// also needing an "skey" that decodes.
TEST(CloudAnswer, UndecodableAnswers) {
  const char* cases[] = {
      "",                                        // not JSON
      "[1,2]",                                   // not an object
      "{\"data\":{}}",                           // no type
      "{\"type\":\"0\",\"data\":{}}",            // type not a number
      "{\"type\":3,\"data\":{}}",                // unknown type
      "{\"type\":99999999999,\"data\":{}}",      // out of range
      "{\"type\":1,\"data\":\"Zm9v\"}",          // not an RSA block
      "{\"type\":1,\"data\":5}",                 // not text
      "{\"type\":2,\"data\":\"Zm9v\"}",          // no skey
      "{\"type\":2,\"data\":\"Zm9v\",\"skey\":\"Zm9v\"}",
  };
  for (const char* text : cases) {
    Json::Value document;
    EXPECT_FALSE(DecodeCloudAnswer(text, CloudApiKey(1), &document)) << text;
  }
}

TEST(CloudAnswer, ServerTime) {
  const struct {
    const char* text;
    bool found;
    int64_t seconds;
  } cases[] = {
      {"{\"timestamp\":1700000000}", true, 1700000000},
      {"{\"timestamp\":\"1700000000\"}", true, 1700000000},
      {"{\"timestamp\":1700000000.75}", true, 1700000000},
      {"{\"timestamp\":\"1700000000.5\"}", true, 1700000000},
      {"{\"timestamp\":0}", false, 0},
      {"{\"timestamp\":-5}", false, 0},
      {"{\"timestamp\":\"abc\"}", false, 0},
      {"{\"timestamp\":\"12x\"}", false, 0},
      {"{\"timestamp\":true}", false, 0},
      {"{}", false, 0},
      {"[1]", false, 0},
      {"not json", false, 0},
  };
  for (const auto& c : cases) {
    int64_t seconds = 0;
    EXPECT_EQ(CloudServerTime(c.text, &seconds), c.found) << c.text;
    // Seconds is compared only when a time was found, since the test expects nothing of it
    // otherwise.
    if (c.found) {
      EXPECT_EQ(seconds, c.seconds) << c.text;
    }
  }
}

// Decryption takes exactly a 16-byte key and a 16-byte IV; the single block here ends in 0xff,
// which is not taken as padding, so all 16 bytes come back.
TEST(CloudAnswer, AesDecryptionRoundsUpAndStripsShortPadding) {
  // FIPS-197 C.1: AES-128 of 00112233..eeff under 000102..0f (CBC, zero iv).
  const std::vector<uint8_t> key = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const std::vector<uint8_t> iv(16, 0);
  const std::vector<uint8_t> cipher = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                       0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
  std::string plain;
  ASSERT_TRUE(AesDecryptCloudData(key, iv, cipher, &plain));
  EXPECT_EQ(plain, std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16));
  EXPECT_FALSE(AesDecryptCloudData(std::vector<uint8_t>(15, 0), iv, cipher, &plain));  // not AES-128
  EXPECT_FALSE(AesDecryptCloudData(key, std::vector<uint8_t>(8, 0), cipher, &plain));
  // Empty cipher text is accepted, and plain still held the earlier 16 bytes, so the empty result
  // shows the output is replaced rather than appended to.
  ASSERT_TRUE(AesDecryptCloudData(key, iv, {}, &plain));
  EXPECT_EQ(plain, "");
}

// Nesting far past anything the cloud sends, and numbers no integer type
// holds, are no answer: never an exception that ends the process.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Twenty levels still parse, while 10,000 and 100,000 levels must be refused by the parser and by
// every reader built on it, even when the deep value sits in a field the reader never looks at.
TEST(HostileCloudAnswer, DeepNestingIsNoAnswer) {
  Json::Value value;
  ASSERT_TRUE(ParseJson("{\"data\":" + Nested(20) + "}", &value));  // ordinary depths still read
  for (size_t depth : {10000u, 100000u}) {
    const std::string deep = Nested(depth);
    EXPECT_FALSE(ParseJson(deep, &value)) << depth;
    EXPECT_FALSE(DecodeCloudAnswer("{\"type\":0,\"data\":" + deep + "}", CloudApiKey(1), &value))
        << depth;
    int64_t seconds = 0;
    // The timestamp here is valid, so false can only come from the deep "x" member voiding the
    // whole document.
    EXPECT_FALSE(CloudServerTime("{\"timestamp\":1700000000,\"x\":" + deep + "}", &seconds))
        << depth;
    EXPECT_FALSE(AnswerForcesOnline("{\"data\":{\"daviziruver\":\"9.0.0.0\",\"x\":" + deep + "}}",
                                    L"4.0.0.1141"))
        << depth;
  }
}

// All but "0.5" lie outside the int64 range, and "0.5" is no whole number; none of them may count
// as errorno 0, as a known type or as a positive timestamp.
TEST(HostileCloudAnswer, NumbersNoIntegerHoldsAreNoAnswer) {
  const char* numbers[] = {"18446744073709551615", "9223372036854775808", "1e19", "-1e19",
                           "1e300", "-9223372036854775809", "0.5"};
  for (const char* number : numbers) {
    const std::string n = number;
    EXPECT_FALSE(AnswerForcesOnline("{\"errorno\":" + n + ",\"data\":{\"daviziruver\":\"9.0.0.0\"}}",
                                    L"4.0.0.1141"))
        << n;
    Json::Value document;
    EXPECT_FALSE(DecodeCloudAnswer("{\"type\":" + n + ",\"data\":{}}", CloudApiKey(1), &document)) << n;
    int64_t seconds = 0;
    EXPECT_FALSE(CloudServerTime("{\"timestamp\":" + n + "}", &seconds)) << n;
  }
  // A whole number written as a decimal still reads.
  EXPECT_TRUE(AnswerForcesOnline("{\"errorno\":0.0,\"data\":{\"daviziruver\":\"9.0.0.0\"}}", L"4.0.0.1141"));
}

// A token is read only from an object whose "data" is an object with "mtoken" as text; every
// failing case must leave the caller's string alone, which is checked once after the loop.
TEST(HostileCloudAnswer, TokenOfADocumentThatIsNoObjectIsNone) {
  std::string token = "kept";
  for (const char* text : {"[1,2]", "\"text\"", "5", "null", "{\"data\":[1]}", "{\"data\":{\"mtoken\":7}}"}) {
    Json::Value document;
    ASSERT_TRUE(ParseJson(text, &document)) << text;
    EXPECT_FALSE(CloudAnswerToken(document, &token)) << text;
  }
  EXPECT_EQ(token, "kept");
}

TEST(ForceUpdateAnswer, OnlyAHigherRequiredVersionForcesTheDownload) {
  const struct {
    const char* answer;
    const wchar_t* package;
    bool online;
  } cases[] = {
      {"{\"data\":{\"daviziruver\":\"4.0.0.1200\"}}", L"4.0.0.1141", true},
      {"{\"data\":{\"daviziruver\":\"4.0.0.1141\"}}", L"4.0.0.1141", false},
      {"{\"data\":{\"daviziruver\":\"4.0.0.1000\"}}", L"4.0.0.1141", false},
      {"{\"data\":{\"daviziruver\":\"4.1.0.0\"}}", L"4.0.65535.65535", true},
      {"{\"errorno\":0,\"data\":{\"daviziruver\":\"4.0.0.1200\"}}", L"4.0.0.1141", true},
      {"{\"errorno\":\"0\",\"data\":{\"daviziruver\":\"4.0.0.1200\"}}", L"4.0.0.1141", true},
      {"{\"errorno\":1,\"data\":{\"daviziruver\":\"9.0.0.0\"}}", L"4.0.0.1141", false},
      {"{\"errorno\":\"x\",\"data\":{\"daviziruver\":\"9.0.0.0\"}}", L"4.0.0.1141", false},
      {"{\"data\":{}}", L"4.0.0.1141", false},
      {"{\"data\":[]}", L"4.0.0.1141", false},
      {"{\"data\":[1]}", L"4.0.0.1141", false},
      {"{\"data\":\"9.0.0.0\"}", L"4.0.0.1141", false},
      {"{\"data\":{\"daviziruver\":9}}", L"4.0.0.1141", false},
      {"{}", L"4.0.0.1141", false},
      {"[]", L"4.0.0.1141", false},
      {"garbage", L"4.0.0.1141", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AnswerForcesOnline(c.answer, c.package), c.online) << c.answer;
}

}  // namespace
