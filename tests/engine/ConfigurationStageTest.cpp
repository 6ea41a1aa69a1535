#include "engine/ConfigurationStage.h"

#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "config/Product.h"
#include "tests/support/RecordingStatistics.h"
#include "tests/support/TestFiles.h"

namespace {

using Lines = std::vector<std::string>;

class ConfigurationStageTest : public testing::Test {
 protected:
  // Copies a fixture cabinet to a fresh save path and runs the stage on it.
  bool Arrive(const wchar_t* fixture) {
    savePath_ = CConfigurationStage::MakeSavePath();
    CopyFileW(testfiles::Beside(std::wstring(L"fixtures\\") + fixture).c_str(), savePath_.c_str(),
              FALSE);
    return stage_.OnDownloaded(savePath_, 1234);
  }
  bool Gone(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
  }

  CProduct product_;
  CRecordingStatistics statistics_;
  std::vector<std::wstring> featureFiles_;
  CConfigurationStage stage_{product_, statistics_,
                             [this](const std::wstring& ini) {
                               featureFiles_.push_back(ini);
                               EXPECT_TRUE(FileExists(ini));  // still there while handed on
                             }};
  std::wstring savePath_;
};

TEST_F(ConfigurationStageTest, SignedDescriptorIsReadAndEverythingCleanedUp) {
  ASSERT_TRUE(Arrive(L"config_signed.cab"));
  EXPECT_EQ(product_.Product, L"OrvEnt");
  EXPECT_EQ(product_.Fid, L"setup.exe");
  EXPECT_EQ(product_.PID, L"123");
  EXPECT_EQ(statistics_.Lines(),
            (Lines{"report 19 time", "event 1000/10", "event 129", "from ent_online"}));
  ASSERT_EQ(featureFiles_.size(), 1u);
  EXPECT_EQ(featureFiles_[0], savePath_ + L".dir\\custom_wnd.ini");
  EXPECT_TRUE(Gone(savePath_));
  EXPECT_TRUE(Gone(savePath_ + L".dir"));
}

TEST_F(ConfigurationStageTest, UnsignedOrMissingDescriptorIsNotRead) {
  for (const wchar_t* fixture : {L"config_unsigned.cab", L"config_no_descriptor.cab"}) {
    CRecordingStatistics statistics;
    CProduct product;
    std::vector<std::wstring> handed;
    CConfigurationStage stage(product, statistics,
                              [&](const std::wstring& ini) { handed.push_back(ini); });
    const std::wstring save = CConfigurationStage::MakeSavePath();
    CopyFileW(testfiles::Beside(std::wstring(L"fixtures\\") + fixture).c_str(), save.c_str(), FALSE);
    EXPECT_FALSE(stage.OnDownloaded(save, 5)) << fixture;
    EXPECT_EQ(product.Product, L"") << fixture;
    EXPECT_EQ(statistics.Lines(),
              (Lines{"report 19 time", "event 1000/10", "event 129", "event 1000/9"}))
        << fixture;
    EXPECT_EQ(handed.size(), 1u) << fixture;  // custom_wnd.ini is read whatever the outcome
    EXPECT_TRUE(Gone(save + L".dir")) << fixture;
  }
}

// A configuration cabinet holds two small text files; one that unpacks to
// more (a member too large, too much together, too many members) is
// refused as a whole, even with a correctly signed descriptor inside.
TEST_F(ConfigurationStageTest, OversizedCabinetsAreRefused) {
  for (const wchar_t* fixture :
       {L"config_huge_member.cab", L"config_large_total.cab", L"config_many_members.cab"}) {
    CRecordingStatistics statistics;
    CProduct product;
    std::vector<std::wstring> handed;
    CConfigurationStage stage(product, statistics,
                              [&](const std::wstring& ini) { handed.push_back(ini); });
    const std::wstring save = CConfigurationStage::MakeSavePath();
    ASSERT_TRUE(CopyFileW(testfiles::Beside(std::wstring(L"fixtures\\") + fixture).c_str(),
                          save.c_str(), FALSE))
        << fixture;
    EXPECT_FALSE(stage.OnDownloaded(save, 5)) << fixture;
    EXPECT_EQ(product.Product, L"") << fixture;
    EXPECT_EQ(statistics.Lines(),
              (Lines{"report 19 time", "event 1000/10", "event 129", "report 29"}))
        << fixture;
    EXPECT_TRUE(handed.empty()) << fixture;
    EXPECT_TRUE(Gone(save)) << fixture;
    EXPECT_TRUE(Gone(save + L".dir")) << fixture;
  }
}

TEST_F(ConfigurationStageTest, CabinetThatDoesNotExtract) {
  savePath_ = CConfigurationStage::MakeSavePath();
  testfiles::Write(savePath_, {'n', 'o', 't', ' ', 'a', ' ', 'c', 'a', 'b'});
  EXPECT_FALSE(stage_.OnDownloaded(savePath_, 1));
  EXPECT_EQ(statistics_.Lines(), (Lines{"report 19 time", "event 1000/10", "event 129", "report 29"}));
  EXPECT_TRUE(featureFiles_.empty());
  EXPECT_TRUE(Gone(savePath_ + L".dir"));
}

TEST_F(ConfigurationStageTest, AddressSavePathAndFailure) {
  const std::wstring address = stage_.Address();
  EXPECT_EQ(address.find(L"/Orvsafe_ent/setup.cab?rd="), address.find(L"/Orvsafe_ent/"));
  EXPECT_NE(address.find(L"?rd="), std::wstring::npos);
  const std::wstring save = CConfigurationStage::MakeSavePath();
  const std::wstring name = save.substr(save.find_last_of(L'\\') + 1);
  EXPECT_EQ(name.rfind(L"!@t", 0), 0u) << name;
  EXPECT_TRUE(Gone(save));  // only the name is used
  stage_.OnDownloadStarted();
  stage_.OnDownloadFailed();
  EXPECT_EQ(statistics_.Lines(), (Lines{"event 1000/8", "event 130", "report 39"}));
}

}  // namespace
