// The engine library's own behaviour, through its exports, against the
// endpoint simulator on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "components/p2sp/EngineSettings.h"
#include "tests/engine/EngineLibrary.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Short pauses between tries, so that a task that must fail does so soon.
constexpr int kTestRetryPauseMs = 50;

uint64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Polls the task until it leaves the running state (or |limit| passes);
// the last record, and the largest total seen on the way.
EngineRecord WaitForEnd(const CEngineLibrary& engine, int handle, std::chrono::milliseconds limit,
                        uint64_t* largestTotal = nullptr) {
  EngineRecord record;
  testwait::Until([&] {
    if (!QueryEngineTask(engine, handle, &record)) return true;
    if (largestTotal && record.total > *largestTotal) *largestTotal = record.total;
    return record.state != 0;
  }, static_cast<DWORD>(limit.count()));
  return record;
}

bool WaitForBytes(const CEngineLibrary& engine, int handle, uint64_t bytes) {
  EngineRecord record;
  testwait::Until([&] { return !QueryEngineTask(engine, handle, &record) || record.received >= bytes; },
                  10000);
  return record.received >= bytes;
}

class EngineTaskTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(simulator::Reset());
    ASSERT_TRUE(engine_.Loaded());
    ASSERT_EQ(engine_.init(0), 0);
    ASSERT_EQ(engine_.setOption(kOptionRetryPauseMs, kTestRetryPauseMs), 0);
  }

  CEngineLibrary engine_;
  testfiles::CTempFolder temp_;
};

// A declared length past 4 GiB reaches the record's 64-bit field whole,
// and nothing of that size is set aside: the file holds only what came.
TEST_F(EngineTaskTest, DeclaredLengthPast4GiBIsReportedWhole) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/huge.bin&size=2&seed=30"));
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/huge.bin&fault=wrong_length&extra=4294967295"), "");
  const std::wstring file = temp_.File(L"huge.bin");
  const int handle = engine_.createTask(0, (simulator::HttpBase() + L"/pkg/huge.bin").c_str(), file.c_str());
  ASSERT_GT(handle, 0);
  ASSERT_EQ(engine_.startTask(handle), 1);
  uint64_t largestTotal = 0;
  const EngineRecord last = WaitForEnd(engine_, handle, 20s, &largestTotal);
  EXPECT_EQ(largestTotal, 4294967297ull);
  EXPECT_EQ(last.state, 3) << "a body that never arrives whole fails after its tries";
  EXPECT_LE(last.received, 2u);
  EXPECT_LE(FileSize(file), 2u);
  engine_.removeTask(handle);
}

// What the engine takes from the address it is given: the "http://" part
// after "pdown://", or the text before it; nothing outside printable ASCII.
TEST_F(EngineTaskTest, AddressesAreTakenAsTheInstallerHandsThemOver) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/p.exe&size=3000&seed=31"));
  const std::wstring base = simulator::HttpBase();
  const struct {
    std::wstring address;
    const char* target;  // the request the simulator sees; null: refused
  } cases[] = {
      {L"pdown://peer/p.exe|" + base + L"/pkg/p.exe", "/pkg/p.exe"},
      {base + L"/pkg/p.exe?pdown://peer/p.exe", "/pkg/p.exe?"},
      {L"pdown://peer/p.exe", nullptr},
      {base + L"/pkg/p\u00E9.exe", nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(simulator::Reset());
    ASSERT_TRUE(simulator::Route(L"path=/pkg/p.exe&size=3000&seed=31"));
    const std::wstring file = temp_.File(L"p.exe");
    const int handle = engine_.createTask(0, c.address.c_str(), file.c_str());
    if (!c.target) {
      EXPECT_EQ(handle, -1);
      continue;
    }
    ASSERT_GT(handle, 0);
    ASSERT_EQ(engine_.startTask(handle), 1);
    const EngineRecord last = WaitForEnd(engine_, handle, 20s);
    EXPECT_EQ(last.state, 1);
    EXPECT_EQ(FileSize(file), 3000u);
    const std::string requests = simulator::Get(L"/__sim/requests?kind=file");
    EXPECT_NE(requests.find(std::string("\"target\": \"") + c.target + "\""), std::string::npos) << requests;
    engine_.removeTask(handle);
  }
}

// Without a Content-Length the received bytes are still counted, and the
// close ends the body.
TEST_F(EngineTaskTest, AnswerWithoutALengthReportsItsBytes) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/n.exe&size=300000&seed=32"));
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/n.exe&fault=no_length"), "");
  const std::wstring file = temp_.File(L"n.exe");
  const int handle = engine_.createTask(0, (simulator::HttpBase() + L"/pkg/n.exe").c_str(), file.c_str());
  ASSERT_EQ(engine_.startTask(handle), 1);
  const EngineRecord last = WaitForEnd(engine_, handle, 20s);
  EXPECT_EQ(last.state, 1);
  EXPECT_EQ(last.received, 300000u);
  EXPECT_EQ(last.total, 300000u);
  EXPECT_EQ(FileSize(file), 300000u);
}

// Uninit while transfers are stuck (one still a task, one already removed)
// stops both soon, and no thread of the library is left: it can be freed.
TEST_F(EngineTaskTest, UninitWhileStuckJoinsEveryWorker) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/s.exe&size=1000000&seed=33"));
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/s.exe&fault=stall&bytes=65536&seconds=30"), "");
  const std::wstring address = simulator::HttpBase() + L"/pkg/s.exe";
  const std::vector<DWORD> before = CEngineLibrary::CrtThreads();
  const auto started = [&] {
    std::vector<DWORD> now = CEngineLibrary::CrtThreads(), added;
    for (DWORD id : now) {
      if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
    }
    return added.size();
  };
  const int kept = engine_.createTask(0, address.c_str(), temp_.File(L"s1.exe").c_str());
  const int removed = engine_.createTask(0, address.c_str(), temp_.File(L"s2.exe").c_str());
  ASSERT_EQ(engine_.startTask(kept), 1);
  ASSERT_EQ(engine_.startTask(removed), 1);
  ASSERT_TRUE(WaitForBytes(engine_, kept, 65536));
  ASSERT_TRUE(WaitForBytes(engine_, removed, 65536));
  EXPECT_EQ(started(), 2u) << "the check sees the workers";
  engine_.removeTask(removed);
  const auto start = Clock::now();
  EXPECT_EQ(engine_.uninit(), 0);
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_EQ(started(), 0u);
  EXPECT_TRUE(engine_.Free());
}

}  // namespace
