// The force-update check when resource EXE 330 is the four-byte
// placeholder: online download at once, no request, no file left.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "net/CloudApiAnswer.h"
#include "engine/OfflinePackExtract.h"
#include "engine/OfflinePackHelper.h"
#include "tests/net/CloudTestSupport.h"
#include "tests/support/SimulatorClient.h"

namespace {

TEST(CloudPlaceholder, ChoosesTheOnlineDownloadWithoutARequest) {
  ASSERT_TRUE(cloudtest::BindNetLibrary());
  ASSERT_TRUE(simulator::Reset());
  ForceUpdateSettings settings;
  settings.httpsUrl = cloudtest::HttpsForceUpdateUrl();
  settings.httpUrl = cloudtest::HttpForceUpdateUrl();
  COfflinePackHelper helper(settings);
  EXPECT_TRUE(helper.IsOnlineNeeded());
  EXPECT_EQ(helper.GetPackagePath(), L"");
  EXPECT_FALSE(helper.HasValidPackage());
  EXPECT_EQ(helper.PackageVersion(), L"");
  // The placeholder is not left behind as if it were a package.
  EXPECT_FALSE(FileExists(OfflinePackFolder() + OfflinePackFileName()));
  Json::Value records;
  ASSERT_TRUE(ParseJson(simulator::Get(L"/__sim/requests?kind=cloud"), &records));
  EXPECT_EQ(records.size(), 0u);
  EXPECT_EQ(cloudtest::Received().size(), 0u);
}

}  // namespace
