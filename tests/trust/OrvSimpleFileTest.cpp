/*
 * Checks that COrvSimpleFile gives failure answers when no file is open, and checks its size,
 * seek, read and MD5 digest results on a four-byte file.
 */
#include "trust/OrvSimpleFile.h"

#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"

namespace {

TEST(OrvSimpleFile, ClosedFileAnswersFailure) {
  COrvSimpleFile file;
  char buffer[4];
  std::array<uint8_t, 16> md5;
  // Each call on a closed file reports -1 or false instead of acting, and opening a missing path
  // also fails.
  EXPECT_EQ(file.Size(), -1);
  EXPECT_EQ(file.Seek(0, COrvSimpleFile::kBegin), -1);
  EXPECT_EQ(file.Read(buffer, 4), -1);
  EXPECT_FALSE(file.Digest(-1, &md5));
  EXPECT_FALSE(file.Open(L"C:\\no\\such\\file"));
}

TEST(OrvSimpleFile, SeekReadAndDigestRanges) {
  testfiles::CTempFolder temp;
  testfiles::Write(temp.File(L"abc.txt"), {'a', 'b', 'c', 'd'});
  COrvSimpleFile file;
  ASSERT_TRUE(file.Open(temp.File(L"abc.txt")));
  EXPECT_EQ(file.Size(), 4);
  // Seeking -3 from the end of a four-byte file returns the new position, 1.
  EXPECT_EQ(file.Seek(-3, COrvSimpleFile::kEnd), 1);
  char buffer[8] = {};
  // A zero-byte read reports -1, while a request larger than what is left returns the 3 bytes that
  // remain.
  EXPECT_EQ(file.Read(buffer, 0), -1);
  EXPECT_EQ(file.Read(buffer, 8), 3);
  // buffer reads as a C string only because it was zero-filled and the read used just three of its
  // eight bytes.
  EXPECT_STREQ(buffer, "bcd");

  // MD5("abc") and MD5("abcd"): a count past the end or -1 means the whole file.
  const std::array<uint8_t, 16> abc = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                       0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  const std::array<uint8_t, 16> abcd = {0xe2, 0xfc, 0x71, 0x4c, 0x47, 0x27, 0xee, 0x93,
                                        0x95, 0xf3, 0x24, 0xcd, 0x2e, 0x7f, 0x33, 0x1f};
  std::array<uint8_t, 16> md5;
  // Digest(3) covers the first three bytes even though the read left the position at the end, so
  // digests count from offset 0.
  ASSERT_TRUE(file.Digest(3, &md5));
  EXPECT_EQ(md5, abc);
  ASSERT_TRUE(file.Digest(-1, &md5));
  EXPECT_EQ(md5, abcd);
  ASSERT_TRUE(file.Digest(100, &md5));
  EXPECT_EQ(md5, abcd);
  file.Close();
  EXPECT_EQ(file.Size(), -1);
}

}  // namespace
