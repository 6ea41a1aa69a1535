/*
 * Checks that UnpackSkin reuses the fixed folder under the work folder, empties a file left there
 * earlier, writes the skin's library and NewInstallAir theme files into it, and returns that
 * folder's path.
 */
#include "skin/SkinUnpack.h"

#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "tests/support/TestFiles.h"
#include "common/WorkRoot.h"

namespace {

TEST(SkinUnpack, LeftoverFolderIsEmptiedAndTheSkinUnpacked) {
  const testfiles::CTempFolder skin(WorkFolder() + L"{A44B7723-4283-41b8-B9C0-6B1983C61382}.tmp");
  testfiles::Write(skin.File(L"stale.txt"), {'o', 'l', 'd'});
  EXPECT_EQ(UnpackSkin(), skin.Path());
  EXPECT_FALSE(FileExists(skin.File(L"stale.txt")));
  EXPECT_TRUE(FileExists(skin.File(L"sites.dll")));
  EXPECT_TRUE(FileExists(skin.File(L"themes\\theme_NewInstallAir.xml")));
  EXPECT_TRUE(FileExists(skin.File(L"themes\\NewInstallAir\\NewInstallAir.ui")));
}

}  // namespace
