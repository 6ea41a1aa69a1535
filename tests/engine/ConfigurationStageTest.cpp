/*
 * Runs CConfigurationStage on local cabinet fixtures without a network. Each fixture is copied to
 * a fresh save path and handed to OnDownloaded. The test then checks what was read into the
 * CProduct, the statistics lines reported and the feature files passed to the callback. It also
 * checks that the save file and its .dir extraction folder are gone afterwards. The fixture's
 * callback asserts that each handed file still exists, so the stage must hand it on before
 * cleaning up.
 */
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
    // MakeSavePath gives a name but creates no file, so the copy below creates it.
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
  // The feature file was extracted into a folder named after the save path plus .dir.
  EXPECT_EQ(featureFiles_[0], savePath_ + L".dir\\custom_wnd.ini");
  // Both the cabinet and its extraction folder are removed after a successful read.
  EXPECT_TRUE(Gone(savePath_));
  EXPECT_TRUE(Gone(savePath_ + L".dir"));
}

// A descriptor that is unsigned or missing is not read (the feature file
// still is); a configuration cabinet holds two small text files, so one that
// unpacks to more (a member too large, too much together, too many members)
// is refused as a whole, even with a correctly signed descriptor inside.
TEST(ConfigurationStage, DescriptorsNotReadAndCabinetsRefused) {
  // Both lists share the first three lines. A descriptor that is not read ends with event 1000/9,
  // and a refused cabinet ends with report 29.
  const Lines notRead = {"report 19 time", "event 1000/10", "event 129", "event 1000/9"};
  const Lines refused = {"report 19 time", "event 1000/10", "event 129", "report 29"};
  const struct {
    const wchar_t* fixture;
    Lines statistics;
    size_t featureFiles;
  } cases[] = {
      {L"config_unsigned.cab", notRead, 1},
      {L"config_no_descriptor.cab", notRead, 1},
      {L"config_huge_member.cab", refused, 0},
      {L"config_large_total.cab", refused, 0},
      {L"config_many_members.cab", refused, 0},
  };
  // A fresh stage, product and statistics for each case, so lines never carry over from the
  // previous fixture.
  for (const auto& c : cases) {
    CRecordingStatistics statistics;
    CProduct product;
    std::vector<std::wstring> handed;
    CConfigurationStage stage(product, statistics,
                              [&](const std::wstring& ini) { handed.push_back(ini); });
    const std::wstring save = CConfigurationStage::MakeSavePath();
    ASSERT_TRUE(CopyFileW(testfiles::Beside(std::wstring(L"fixtures\\") + c.fixture).c_str(),
                          save.c_str(), FALSE))
        << c.fixture;
    // Every case returns false and leaves the product empty, even when the feature file was handed
    // on.
    EXPECT_FALSE(stage.OnDownloaded(save, 5)) << c.fixture;
    EXPECT_EQ(product.Product, L"") << c.fixture;
    EXPECT_EQ(statistics.Lines(), c.statistics) << c.fixture;
    EXPECT_EQ(handed.size(), c.featureFiles) << c.fixture;
    EXPECT_TRUE(GetFileAttributesW(save.c_str()) == INVALID_FILE_ATTRIBUTES) << c.fixture;
    EXPECT_TRUE(GetFileAttributesW((save + L".dir").c_str()) == INVALID_FILE_ATTRIBUTES)
        << c.fixture;
  }
}

TEST_F(ConfigurationStageTest, CabinetThatDoesNotExtract) {
  savePath_ = CConfigurationStage::MakeSavePath();
  // Nine bytes that are not a cabinet make extraction fail. The stage then reports the same lines
  // as a refused cabinet, hands on nothing and leaves no .dir folder.
  testfiles::Write(savePath_, {'n', 'o', 't', ' ', 'a', ' ', 'c', 'a', 'b'});
  EXPECT_FALSE(stage_.OnDownloaded(savePath_, 1));
  EXPECT_EQ(statistics_.Lines(), (Lines{"report 19 time", "event 1000/10", "event 129", "report 29"}));
  EXPECT_TRUE(featureFiles_.empty());
  EXPECT_TRUE(Gone(savePath_ + L".dir"));
}

TEST_F(ConfigurationStageTest, AddressSavePathAndFailure) {
  const std::wstring address = stage_.Address();
  // Equal positions mean the first /Orvsafe_ent/ in the address is followed by setup.cab?rd=. The
  // next line rules out both finds being npos.
  EXPECT_EQ(address.find(L"/Orvsafe_ent/setup.cab?rd="), address.find(L"/Orvsafe_ent/"));
  EXPECT_NE(address.find(L"?rd="), std::wstring::npos);
  const std::wstring save = CConfigurationStage::MakeSavePath();
  const std::wstring name = save.substr(save.find_last_of(L'\\') + 1);
  // An rfind from position 0 is a starts-with test on the file name.
  EXPECT_EQ(name.rfind(L"!@t", 0), 0u) << name;
  EXPECT_TRUE(Gone(save));  // only the name is used
  stage_.OnDownloadStarted();
  stage_.OnDownloadFailed();
  // Starting and then failing alone yields exactly these three lines, in this order.
  EXPECT_EQ(statistics_.Lines(), (Lines{"event 1000/8", "event 130", "report 39"}));
}

}  // namespace
