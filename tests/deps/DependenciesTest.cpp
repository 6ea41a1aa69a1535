// The cross-built third-party libraries link and work under Windows.
#include <curl/curl.h>
#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Lower-case hex, two digits per byte, high nibble first, so 0x9f gives "9f".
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
  // Both digests of the three bytes go through the generic EVP interface. md5Size and shaSize (16
  // and 32) set how many bytes Hex prints.
  ASSERT_TRUE(EVP_Digest(abc, 3, md5, &md5Size, EVP_md5(), nullptr));
  ASSERT_TRUE(EVP_Digest(abc, 3, sha, &shaSize, EVP_sha256(), nullptr));
  EXPECT_EQ(Hex(md5, md5Size), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(sha, shaSize), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // EVP_EncodeBlock writes 4 characters per 3 input bytes plus a terminating NUL, which the zeroed
  // 16-byte buffer holds. It returns the count without the NUL.
  unsigned char b64[16] = {};
  EXPECT_EQ(EVP_EncodeBlock(b64, abc, 3), 4);
  EXPECT_STREQ(reinterpret_cast<char*>(b64), "YWJj");
}

TEST(Dependencies, CurlHasHttpHttpsOverSchannel) {
  ASSERT_EQ(curl_global_init(CURL_GLOBAL_ALL), CURLE_OK);
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  // ssl_version is null when no TLS backend is built in, so it is checked before a string is made
  // from it.
  ASSERT_NE(info->ssl_version, nullptr);
  EXPECT_NE(std::string(info->ssl_version).find("Schannel"), std::string::npos);
  std::string protocols;
  // protocols is a null-terminated array, and each name gets a trailing space. The exact match
  // therefore means http and https are the only protocols built in.
  for (const char* const* p = info->protocols; *p; ++p) protocols += std::string(*p) + " ";
  EXPECT_EQ(protocols, "http https ");
  curl_global_cleanup();
}

TEST(Dependencies, JsonReaderAllowsCommentsAndFastWriterWrites) {
  Json::Value value;
  // Features::all lets the reader accept the C-style comment in the input.
  Json::Reader reader(Json::Features::all());
  ASSERT_TRUE(reader.parse("{ /* c */ \"errorno\": 0, \"data\": [1, \"a\"] }", value));
  EXPECT_EQ(value["errorno"].asInt(), 0);
  Json::FastWriter writer;
  // Object members come out in key order, so data precedes errorno. FastWriter ends the output
  // with a newline.
  EXPECT_EQ(writer.write(value), "{\"data\":[1,\"a\"],\"errorno\":0}\n");
}

TEST(Dependencies, PugixmlReadsUtf16WithByteOrderMark) {
  const wchar_t text[] = L"\xFEFF<themes><font face=\"\x5FAE\x8F6F\" size=\"12\"/></themes>";
  pugi::xml_document document;
  // The size leaves out the terminating wide NUL. The byte order mark lets pugixml detect the
  // UTF-16 input.
  ASSERT_TRUE(document.load_buffer(text, sizeof(text) - sizeof(wchar_t)));
  const pugi::xml_node font = document.child("themes").child("font");
  EXPECT_EQ(font.attribute("size").as_int(), 12);
  // Attribute values come back as UTF-8, so the two UTF-16 code units of face become six bytes.
  EXPECT_STREQ(font.attribute("face").value(), "\xE5\xBE\xAE\xE8\xBD\xAF");
}

// One stored member "a.txt" holding "abc", as Python's zipfile writes it.
const unsigned char kStoredZip[] = {
    0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x50, 0xc2,
    0x41, 0x24, 0x35, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
    0x61, 0x2e, 0x74, 0x78, 0x74, 0x61, 0x62, 0x63, 0x50, 0x4b, 0x01, 0x02, 0x14, 0x03, 0x14,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x50, 0xc2, 0x41, 0x24, 0x35, 0x03, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x61, 0x2e, 0x74, 0x78, 0x74, 0x50,
    0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x33, 0x00, 0x00, 0x00,
    0x26, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST(Dependencies, MinizipReadsAStoredMemberAndChecksItsCrc) {
  char folder[MAX_PATH] = {};
  ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
  // minizip opens by path, so the bytes are first written to a file in the temp folder.
  const std::string path = std::string(folder) + "deps_minizip_test.zip";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(kStoredZip, 1, sizeof(kStoredZip), file);
  std::fclose(file);

  unzFile zip = unzOpen64(path.c_str());
  ASSERT_NE(zip, nullptr);
  ASSERT_EQ(unzGoToFirstFile(zip), UNZ_OK);
  unz_file_info64 info = {};
  char name[16] = {};
  // name holds 16 bytes, enough for the five-character member name and its NUL. Extra field and
  // comment are not requested.
  ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0), UNZ_OK);
  EXPECT_STREQ(name, "a.txt");
  // Method 0 means stored, so reading needs no inflating.
  EXPECT_EQ(info.compression_method, 0u);
  ASSERT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
  char content[8] = {};
  // content is zeroed and larger than the 3 bytes read, so it stays a terminated string for the
  // comparison below.
  EXPECT_EQ(unzReadCurrentFile(zip, content, sizeof(content)), 3);
  EXPECT_STREQ(content, "abc");
  // Once the whole member has been read, closing it checks the CRC and reports an error on a
  // mismatch.
  EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);
  unzClose(zip);
  DeleteFileA(path.c_str());
}

}  // namespace
