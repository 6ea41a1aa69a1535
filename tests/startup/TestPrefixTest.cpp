// The Wine world the tests run in: code that walks fixed drives must never
// reach the host's root folder or the project folder.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(TestPrefix, OnlyThePrefixDriveIsFixed) {
  EXPECT_EQ(GetDriveTypeW(L"C:\\"), static_cast<UINT>(DRIVE_FIXED));
  EXPECT_EQ(GetDriveTypeW(L"P:\\"), static_cast<UINT>(DRIVE_REMOTE));
  EXPECT_EQ(GetDriveTypeW(L"Z:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
}

TEST(TestPrefix, ChineseCodePage) { EXPECT_EQ(GetACP(), 936u); }

}  // namespace
