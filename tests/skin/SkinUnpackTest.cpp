#include "skin/SkinUnpack.h"

#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(SkinUnpack, LeftoverFolderIsEmptiedAndTheSkinUnpacked) {
  const std::wstring folder = UserTempFolder() + L"{A44B7723-4283-41b8-B9C0-6B1983C61382}.tmp";
  CreateFolderTree(folder);
  testfiles::Write(folder + L"\\stale.txt", {'o', 'l', 'd'});
  EXPECT_EQ(UnpackSkin(), folder);
  EXPECT_FALSE(FileExists(folder + L"\\stale.txt"));
  EXPECT_TRUE(FileExists(folder + L"\\sites.dll"));
  EXPECT_TRUE(FileExists(folder + L"\\themes\\theme_NewInstallAir.xml"));
  EXPECT_TRUE(FileExists(folder + L"\\themes\\NewInstallAir\\NewInstallAir.ui"));
  DeleteFolderTree(folder);
}

}  // namespace
