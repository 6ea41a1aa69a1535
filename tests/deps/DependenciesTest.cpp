// The cross-built third-party libraries link and work under Windows.
#include <curl/curl.h>
#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const unsigned char* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

TEST(Dependencies, CryptoDigestsAndBase64) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  unsigned char md5[EVP_MAX_MD_SIZE], sha[EVP_MAX_MD_SIZE];
  unsigned int md5Size = 0, shaSize = 0;
  ASSERT_TRUE(EVP_Digest(abc, 3, md5, &md5Size, EVP_md5(), nullptr));
  ASSERT_TRUE(EVP_Digest(abc, 3, sha, &shaSize, EVP_sha256(), nullptr));
  EXPECT_EQ(Hex(md5, md5Size), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(sha, shaSize), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  unsigned char b64[16] = {};
  EXPECT_EQ(EVP_EncodeBlock(b64, abc, 3), 4);
  EXPECT_STREQ(reinterpret_cast<char*>(b64), "YWJj");
}

TEST(Dependencies, CurlHasHttpHttpsOverSchannel) {
  ASSERT_EQ(curl_global_init(CURL_GLOBAL_ALL), CURLE_OK);
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  ASSERT_NE(info->ssl_version, nullptr);
  EXPECT_NE(std::string(info->ssl_version).find("Schannel"), std::string::npos);
  std::string protocols;
  for (const char* const* p = info->protocols; *p; ++p) protocols += std::string(*p) + " ";
  EXPECT_EQ(protocols, "http https ");
  curl_global_cleanup();
}

TEST(Dependencies, JsonReaderAllowsCommentsAndFastWriterWrites) {
  Json::Value value;
  Json::Reader reader(Json::Features::all());
  ASSERT_TRUE(reader.parse("{ /* c */ \"errorno\": 0, \"data\": [1, \"a\"] }", value));
  EXPECT_EQ(value["errorno"].asInt(), 0);
  Json::FastWriter writer;
  EXPECT_EQ(writer.write(value), "{\"data\":[1,\"a\"],\"errorno\":0}\n");
}

}  // namespace
