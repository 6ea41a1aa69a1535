#include <gtest/gtest.h>

#include <string>

#include "telemetry/MachineIdDigest.h"

// Expected digests computed independently from the finalisation as
// described: fill to byte 56, compress with the saved bit count, twice.
namespace {

struct DigestCase {
  std::string text;
  const char* digest;
};

TEST(MidDigest, KnownTexts) {
  const DigestCase cases[] = {
      {"abc", "ab32b7d610b8276088dc6cdcfe9adbf3"},
      {"Mid2Failed", "30908dae359c9665d70190674e7dc5a0"},
      {"", "5d2735c78b4ad61d0f6b5933aef45e4f"},
  };
  for (const DigestCase& c : cases) EXPECT_EQ(c.digest, MidDigest(c.text)) << c.text;
  EXPECT_NE("900150983cd24fb0d6963f7d28e17f72", MidDigest("abc")) << "not a plain MD5";
}

// Lengths around the fill boundaries: the first finalisation fills within
// the block (i < 56) or into the next one (i >= 56).
TEST(MidDigest, LengthsAroundTheBlockBoundaries) {
  const struct {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {1, "39b28cee468764213daa4ab3088fb4fe"},   {55, "8a79734609b11ca2ff0b023ddbe15e0e"},
      {56, "aab2d6dddc9fd4def9a45aff08360860"},  {57, "5481c0f6afa0d340f63f1cdf83421d4c"},
      {63, "56880e57074cfefa40178a6f69e0c1ec"},  {64, "b889f7d0548f98268299dce86f24b8cf"},
      {119, "bf88cd9127079fe984e8648f1121da17"}, {120, "c6849db50417a8c618c3f06885a3b969"},
      {259, "cea38ec154f7bd2dbf6e08688fbc014c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.digest, MidDigest(std::string(c.length, 'x'))) << c.length;
  }
}

TEST(MidDigest, TextIsCutAt259CharactersAndAtItsFirstZero) {
  EXPECT_EQ(MidDigest(std::string(259, 'x')), MidDigest(std::string(300, 'x')));
  EXPECT_NE(MidDigest(std::string(258, 'x')), MidDigest(std::string(259, 'x')));
  EXPECT_EQ(MidDigest("abc"), MidDigest(std::string("abc\0def", 7)));
}

TEST(MidDigest, IsAlways32LowercaseHexCharacters) {
  for (const std::string text : {"a", "GenuineIntel:bfebfbff", "\xC4\xE3\xBA\xC3"}) {
    const std::string digest = MidDigest(text);
    ASSERT_EQ(32u, digest.size());
    EXPECT_EQ(std::string::npos, digest.find_first_not_of("0123456789abcdef")) << digest;
  }
}

}  // namespace
