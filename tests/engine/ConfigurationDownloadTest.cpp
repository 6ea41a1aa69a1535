// The configuration stage end to end: the cabinet downloaded from the
// simulator's package host, extracted, verified and read.
#include "engine/ConfigurationStage.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "common/FileSystem.h"
#include "config/Product.h"
#include "net/DirectConnection.h"
#include "net/NetLibrary.h"
#include "tests/support/RecordingStatistics.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"

namespace {

// Plays the main dialog's part: on the final notification of tag 256 it
// completes or fails the stage.
class CStagePage : public ITaskObserver {
 public:
  // Holds the stage by reference, so the stage must outlive the page.
  explicit CStagePage(CConfigurationStage& stage) : stage_(stage) {}
  void Notify(int code, int tag) override {
    // Progress and other tags are ignored, so only one final code for the cabinet is recorded.
    if (code == kNotifyProgress || tag != kTagConfigurationCabinet) return;
    // On completion the stage reads the cabinet and read_ takes its result. On any other final
    // code the stage is told of the failure, and the comma operator leaves read_ false.
    const bool read = code == kNotifyComplete ? stage_.CompleteDownload() : (stage_.OnDownloadFailed(), false);
    std::lock_guard<std::mutex> lock(mutex_);
    final_ = code;
    read_ = read;
    done_.notify_all();
  }
  int Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits at most 60 seconds. final_ 0 means no final code yet, so a time-out returns 0.
    done_.wait_for(lock, std::chrono::seconds(60), [&] { return final_ != 0; });
    return final_;
  }
  bool Read() const { return read_; }

 private:
  CConfigurationStage& stage_;
  std::mutex mutex_;
  std::condition_variable done_;
  int final_ = 0;
  bool read_ = false;
};

class ConfigurationDownload : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Another process got to the fixed folder first and left a library for
    // the network library to import.
    const std::wstring planted = InstallerTempFolder() + L"\\crypt32.dll";
    CreateDirectoryW(InstallerTempFolder().c_str(), nullptr);
    testfiles::Write(planted, {'M', 'Z'});
    // Unpacked from this program's resource DLL/329, as the installer does.
    ASSERT_TRUE(CNetLibrary::Instance().Load());
    ASSERT_TRUE(FileExists(InstallerTempFolder() + L"\\OrvNetBase.dll"));
    EXPECT_FALSE(FileExists(planted)) << "the folder is made anew";
  }
  void SetUp() override { ASSERT_TRUE(simulator::Reset()); }

  // Each test runs with the direct connection set to true for the fixture's lifetime.
  CScopedDirectConnection direct_{true};
};

TEST_F(ConfigurationDownload, SignedCabinetFromThePackageHostIsRead) {
  CProduct product;
  CRecordingStatistics statistics;
  CConfigurationStage stage(product, statistics, nullptr);
  CStagePage page(stage);
  stage.StartDownload(&page);
  EXPECT_EQ(page.Wait(), kNotifyComplete);
  EXPECT_TRUE(page.Read());
  EXPECT_EQ(product.Product, L"OrvEnt");
  EXPECT_EQ(product.from, L"ent_online");
  // The statistics lines in the order the stage reports them, from the start of the download to
  // reading where the product came from.
  const std::vector<std::string> expected = {"event 107", "event 1000/8", "report 19 time", "event 1000/10",
                                             "event 129", "from ent_online"};
  EXPECT_EQ(statistics.Lines(), expected);
  const std::string requests = simulator::Get(L"/__sim/requests?kind=file");
  EXPECT_NE(requests.find("/Orvsafe_ent/setup.cab?rd="), std::string::npos);
}

TEST_F(ConfigurationDownload, FailedDownloadReportsAndReadsNothing) {
  // The simulator resets the connection for the cabinet, so the transfer fails or times out and
  // the stage reads nothing.
  simulator::Get(L"/__sim/fault?path=/Orvsafe_ent/setup.cab&fault=reset");
  CProduct product;
  CRecordingStatistics statistics;
  CConfigurationStage stage(product, statistics, nullptr);
  CStagePage page(stage);
  stage.StartDownload(&page);
  const int final = page.Wait();
  EXPECT_TRUE(final == kNotifyDownloadFailed || final == kNotifyDownloadTimedOut) << final;
  EXPECT_EQ(product.Product, L"");
  const auto lines = statistics.Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "event 107");
  EXPECT_EQ(lines[1], "event 1000/8");
  // Whatever the transfer logs in between, the failure ends with these two lines. The ASSERT above
  // keeps the index in range.
  EXPECT_EQ(lines[lines.size() - 2], "event 130");
  EXPECT_EQ(lines.back(), "report 39");
}

}  // namespace
