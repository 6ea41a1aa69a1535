// Download tasks against the endpoint simulator on 127.0.0.1.
#include "engine/P2SPTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <vector>

#include "Endpoints.h"
#include "common/FileSystem.h"
#include "config/Product.h"
#include "engine/P2SPWrapper.h"
#include "engine/RedirectCheck.h"
#include "components/p2sp/EngineAddress.h"
#include "net/DirectConnection.h"
#include "net/NetLibrary.h"
#include "trust/FileDigest.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

using namespace std::chrono_literals;

// Records notifications; waits for the final one.
class CRecordingPage : public ITaskObserver {
 public:
  void Notify(int code, int param) override {
    std::lock_guard<std::mutex> lock(mutex_);
    codes_.push_back(code);
    params_.push_back(param);
    signal_.notify_all();
  }
  // The final notification (4096, 4097 or 4099), or 0 after |timeout|.
  int WaitFinal(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    signal_.wait_for(lock, timeout, [&] { return FinalLocked() != 0; });
    return FinalLocked();
  }
  std::vector<int> Codes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return codes_;
  }
  std::vector<int> Params() {
    std::lock_guard<std::mutex> lock(mutex_);
    return params_;
  }

 private:
  int FinalLocked() const {
    for (int code : codes_) {
      if (code != kNotifyProgress) return code;
    }
    return 0;
  }
  std::mutex mutex_;
  std::condition_variable signal_;
  std::vector<int> codes_, params_;
};

std::string Md5Of(const std::wstring& path) {
  const std::string body = simulator::Get(L"/__sim/digest?path=" + path);
  std::smatch m;
  const std::regex md5("\"md5\"\\s*:\\s*\"([0-9a-fA-F]{32})\"");
  return std::regex_search(body, m, md5) ? m[1].str() : std::string();
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Number of requests of |kind| the simulator recorded with |target| (as
// received: a path, or an absolute address through the proxy).
size_t CountRequests(const std::wstring& kind, const std::wstring& target) {
  const std::string body = simulator::Get(L"/__sim/requests?kind=" + kind);
  const std::string needle = "\"target\": \"" + std::string(target.begin(), target.end()) + "\"";
  size_t count = 0;
  for (size_t at = body.find(needle); at != std::string::npos; at = body.find(needle, at + 1)) ++count;
  return count;
}

class DownloadTaskTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(CNetLibrary::Instance().Bind(
        testfiles::Beside(L"..\\..\\components\\netbase\\OrvNetBase.dll")));
    ASSERT_TRUE(CP2SPWrapper::Instance().LoadEngineFrom(
        testfiles::Beside(L"..\\..\\components\\p2sp\\OrvP2SP.dll")));
    ASSERT_TRUE(CP2SPWrapper::Instance().InitEngine());
  }
  void SetUp() override {
    ASSERT_TRUE(simulator::Reset());
    task_.SetObserver(&page_);
    task_.SetTag(kTagClientPackage);
    task_.SetSavePath(temp_.File(L"setup.exe"));
  }
  void TearDown() override { task_.Stop(); }
  int Run(std::chrono::milliseconds timeout = 60s) {
    task_.Start();
    return page_.WaitFinal(timeout);
  }
  void UseFileNameProxy() {
    direct_.Set(false);
    CProduct::Instance().proxyHost = L"127.0.0.1";
    CProduct::Instance().proxyPort = endpoints::kTestProxyPort;
  }

  // No proxy and a working direct connection unless a test says otherwise.
  CScopedDirectConnection direct_{true};
  CScopedValue<std::wstring> proxyHost_{CProduct::Instance().proxyHost, L""};
  CScopedValue<uint16_t> proxyPort_{CProduct::Instance().proxyPort, 0};
  CScopedValue<int32_t> proxyFromUpdater_{CProduct::Instance().proxyFromUpdater, 0};
  testfiles::CTempFolder temp_;
  CRecordingPage page_;
  CP2SPTask task_;
};

TEST_F(DownloadTaskTest, HttpsAddressIsFetchedDirectlyAndVerified) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/a.exe&size=300000&seed=3"));
  task_.SetUrl(simulator::HttpsBase() + L"/pkg/a.exe");
  task_.SetMd5(Wide(Md5Of(L"/pkg/a.exe")));
  EXPECT_EQ(Run(), kNotifyComplete);
  EXPECT_EQ(page_.Params().back(), kTagClientPackage);
  EXPECT_TRUE(FileMd5Matches(task_.GetSavePath(), Wide(Md5Of(L"/pkg/a.exe"))));
  EXPECT_EQ(task_.LastStatus(), 0);  // not the engine way
  EXPECT_EQ(CountRequests(L"file", L"/pkg/a.exe"), 1u);
}

TEST_F(DownloadTaskTest, UnreachableHttpsFallsBackToTheEngine) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/c.exe&size=200000&seed=5"));
  ASSERT_TRUE(simulator::Get(L"/__sim/fault?path=/pkg/c.exe&fault=reset&times=1") != "");
  const std::wstring https = simulator::HttpsBase() + L"/pkg/c.exe";
  task_.SetUrl(https);
  task_.SetMd5(Wide(Md5Of(L"/pkg/c.exe")));
  EXPECT_EQ(Run(), kNotifyComplete);
  EXPECT_EQ(task_.LastStatus(), CP2SPTask::kLastStatusEngineDone);
  EXPECT_EQ(task_.Url().rfind(L"http://", 0), 0u) << "the engine got the plain-HTTP address";
}

TEST_F(DownloadTaskTest, FileNameProxyCarriesTheTransferAndNeverReachesTheEngine) {
  UseFileNameProxy();
  ASSERT_TRUE(simulator::Route(L"path=/pkg/d.exe&size=100000&seed=6"));
  task_.SetUrl(simulator::HttpBase() + L"/pkg/d.exe");  // plain HTTP would go to the engine
  task_.SetMd5(Wide(Md5Of(L"/pkg/d.exe")));
  EXPECT_EQ(Run(), kNotifyComplete);
  EXPECT_EQ(task_.LastStatus(), 0);
  EXPECT_EQ(CountRequests(L"proxy", simulator::HttpBase() + L"/pkg/d.exe"), 1u);
}

// The client's updater names a proxy: a plain-HTTP address is fetched
// directly and never reaches the engine, not even after a failure. With a
// working direct connection the transfer itself goes without the proxy;
// without one it goes through it.
TEST_F(DownloadTaskTest, UpdaterProxyKeepsTheTransferOffTheEngine) {
  CProduct::Instance().proxyHost = L"127.0.0.1";
  CProduct::Instance().proxyPort = endpoints::kTestProxyPort;
  CProduct::Instance().proxyFromUpdater = 1;
  ASSERT_TRUE(simulator::Route(L"path=/pkg/upd.exe&size=20000&seed=33"));
  const std::wstring address = simulator::HttpBase() + L"/pkg/upd.exe";
  const struct {
    bool direct;
    const wchar_t* fault;
    int final;
    size_t viaProxy;
  } cases[] = {
      {true, L"none", kNotifyComplete, 0},
      {false, L"none", kNotifyComplete, 1},
      {true, L"reset", kNotifyDownloadFailed, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(simulator::Reset());
    ASSERT_TRUE(simulator::Route(L"path=/pkg/upd.exe&size=20000&seed=33"));
    ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/upd.exe&fault=" + std::wstring(c.fault)), "");
    direct_.Set(c.direct);
    CRecordingPage page;
    CP2SPTask task;
    task.SetObserver(&page);
    task.SetTag(kTagClientPackage);
    task.SetSavePath(temp_.File(std::wstring(L"upd-") + c.fault + (c.direct ? L"-d.exe" : L"-p.exe")));
    task.SetUrl(address);
    task.Start();
    EXPECT_EQ(page.WaitFinal(30s), c.final) << c.fault << c.direct;
    task.Stop();
    EXPECT_EQ(task.LastStatus(), 0) << "never the engine way";
    EXPECT_EQ(CountRequests(L"proxy", address), c.viaProxy) << c.fault << c.direct;
    EXPECT_EQ(CountRequests(L"file", L"/pkg/upd.exe"), 1u) << "asked once, by the direct way";
  }
}

TEST_F(DownloadTaskTest, PdownAddressUnderAProxyUsesItsHttpPart) {
  UseFileNameProxy();
  ASSERT_TRUE(simulator::Route(L"path=/pkg/e.exe&size=5000&seed=7"));
  task_.SetUrl(L"pdown://peer/e.exe|" + simulator::HttpBase() + L"/pkg/e.exe");
  EXPECT_EQ(Run(), kNotifyComplete);
  EXPECT_EQ(task_.Url(), simulator::HttpBase() + L"/pkg/e.exe");
  EXPECT_EQ(CountRequests(L"proxy", simulator::HttpBase() + L"/pkg/e.exe"), 1u);
}

TEST_F(DownloadTaskTest, EngineWithoutASizeEndsAfterTheNoProgressTimeOut) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/f.exe&size=5000&seed=8"));
  ASSERT_TRUE(simulator::Get(L"/__sim/fault?path=/pkg/f.exe&fault=stall&seconds=20") != "");
  task_.SetUrl(simulator::HttpBase() + L"/pkg/f.exe");
  task_.SetTimeout(3);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(15s), kNotifyDownloadTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
}

// The no-progress time-out ends a transfer that brings nothing for that
// long, not one that is merely slow: a package trickled over a minute
// through the proxy (where no engine fallback follows) arrives whole.
TEST_F(DownloadTaskTest, SlowTransferThroughTheProxyOutlastsTheNoProgressTimeOut) {
  UseFileNameProxy();
  constexpr int kRate = 1024;
  constexpr int kSeconds = 60;
  ASSERT_TRUE(simulator::Route(L"path=/pkg/slow.exe&size=" + std::to_wstring(kRate * kSeconds) +
                               L"&seed=31"));
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/slow.exe&fault=trickle&rate=" +
                           std::to_wstring(kRate)), "");
  task_.SetUrl(simulator::HttpBase() + L"/pkg/slow.exe");
  task_.SetMd5(Wide(Md5Of(L"/pkg/slow.exe")));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(100s), kNotifyComplete);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_GE(seconds.count(), 55) << "the trickle took its time";
  EXPECT_TRUE(FileMd5Matches(task_.GetSavePath(), Wide(Md5Of(L"/pkg/slow.exe"))));
  EXPECT_EQ(CountRequests(L"proxy", simulator::HttpBase() + L"/pkg/slow.exe"), 1u);
}

// A direct transfer that stalls ends once nothing has arrived for the
// no-progress time-out (shortened here), under a proxy with 4096.
TEST_F(DownloadTaskTest, StalledDirectTransferEndsAfterTheNoProgressTimeOut) {
  UseFileNameProxy();
  ASSERT_TRUE(simulator::Route(L"path=/pkg/stall.exe&size=5000&seed=32"));
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/stall.exe&fault=stall&seconds=30"), "");
  task_.SetUrl(simulator::HttpBase() + L"/pkg/stall.exe");
  task_.SetTimeout(3);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(20s), kNotifyDownloadFailed);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_GE(elapsed.count(), 2500);
  EXPECT_LT(elapsed.count(), 8000);
}

TEST_F(DownloadTaskTest, Md5MismatchFails) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/g.exe&size=1000&seed=9"));
  task_.SetUrl(simulator::HttpsBase() + L"/pkg/g.exe");
  task_.SetMd5(L"00000000000000000000000000000000");
  EXPECT_EQ(Run(), kNotifyDownloadFailed);
}

TEST_F(DownloadTaskTest, VerifiedFilePresentCompletesWithoutARequest) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/h.exe&size=4000&seed=10"));
  task_.SetUrl(simulator::HttpsBase() + L"/pkg/h.exe");
  task_.SetMd5(Wide(Md5Of(L"/pkg/h.exe")));
  ASSERT_EQ(Run(), kNotifyComplete);
  CRecordingPage second;
  CP2SPTask again;
  again.SetObserver(&second);
  again.SetUrl(simulator::HttpsBase() + L"/pkg/h.exe");
  again.SetSavePath(task_.GetSavePath());
  again.SetMd5(Wide(Md5Of(L"/pkg/h.exe")));
  again.Start();
  EXPECT_EQ(second.WaitFinal(10s), kNotifyComplete);
  EXPECT_TRUE(again.AlreadyPresent());
  EXPECT_EQ(CountRequests(L"file", L"/pkg/h.exe"), 1u);
}

TEST_F(DownloadTaskTest, LockedStaleFileMovesTheSavePathToTmp1) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/i.exe&size=4000&seed=11"));
  const std::wstring stale = temp_.File(L"setup.exe");
  testfiles::Write(stale, {'o', 'l', 'd'});
  HANDLE lock = CreateFileW(stale.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  task_.SetUrl(simulator::HttpsBase() + L"/pkg/i.exe");
  EXPECT_EQ(Run(), kNotifyComplete);
  EXPECT_EQ(task_.GetSavePath(), temp_.File(L"Tmp_1\\setup.exe"));
  CloseHandle(lock);
}

TEST_F(DownloadTaskTest, StopIsNoticedWithinASecondAndNotifiesNothing) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/j.exe&size=5000&seed=12"));
  ASSERT_TRUE(simulator::Get(L"/__sim/fault?path=/pkg/j.exe&fault=stall&seconds=20") != "");
  task_.SetUrl(simulator::HttpBase() + L"/pkg/j.exe");
  task_.Start();
  ASSERT_TRUE(testwait::Until([] { return CountRequests(L"file", L"/pkg/j.exe") > 0; }, 10000))
      << "the transfer never started";
  const auto start = std::chrono::steady_clock::now();
  task_.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  testwait::Quiet(500);  // no notification may follow the stop
  EXPECT_TRUE(page_.Codes().empty());
}

TEST_F(DownloadTaskTest, DirectProgressIsReportedAndReadable) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/k.exe&size=400000&seed=13"));
  simulator::Get(L"/__sim/fault?path=/pkg/k.exe&fault=trickle&rate=200000");
  task_.SetUrl(simulator::HttpsBase() + L"/pkg/k.exe");
  task_.Start();
  uint8_t record[596] = {};
  uint64_t total = 0, received = 0;
  // Readable while the transfer runs, once the first bytes are in.
  EXPECT_TRUE(testwait::Until([&] {
    if (!task_.GetProgress(record)) return false;
    memcpy(&total, record + 8, 8);
    memcpy(&received, record + 16, 8);
    return received > 0;
  }, 10000));
  EXPECT_EQ(total, 400000u);
  EXPECT_GT(received, 0u);
  EXPECT_LT(received, total);
  EXPECT_EQ(page_.WaitFinal(20s), kNotifyComplete);
  const std::vector<int> codes = page_.Codes();
  EXPECT_GE(std::count(codes.begin(), codes.end(), kNotifyProgress), 2);
  EXPECT_EQ(codes.back(), kNotifyComplete);
}

// A configuration cabinet is small: a body past its tag's ceiling is
// stopped whichever way it comes (directly over HTTPS, through the engine
// over HTTP) and whether or not its length was declared, and the partial
// file does not stay.
TEST_F(DownloadTaskTest, BodyPastTheTagsCeilingIsStopped) {
  const struct {
    const wchar_t* fault;
    bool https;
  } cases[] = {{L"none", true}, {L"no_length", true}, {L"none", false}, {L"no_length", false}};
  ASSERT_TRUE(simulator::Route(L"path=/cfg/big.cab&size=4194305&seed=21"));
  for (const auto& c : cases) {
    const std::wstring name = std::wstring(c.fault) + (c.https ? L"-https" : L"-http");
    ASSERT_NE(simulator::Get(L"/__sim/fault?path=/cfg/big.cab&fault=" + std::wstring(c.fault)), "");
    CRecordingPage page;
    CP2SPTask task;
    task.SetObserver(&page);
    task.SetTag(kTagConfigurationCabinet);
    task.SetSavePath(temp_.File(name + L".cab"));
    task.SetUrl((c.https ? simulator::HttpsBase() : simulator::HttpBase()) + L"/cfg/big.cab");
    task.Start();
    EXPECT_NE(page.WaitFinal(60s), kNotifyComplete) << name;
    task.Stop();
    EXPECT_FALSE(FileExists(task.GetSavePath())) << name;
  }
}

// A download that fails or is stopped after its file was begun leaves no
// file behind, whichever way it went: a whole body that is not the package
// (direct), a part the engine wrote before the site refused the rest, a
// transfer stopped while the site holds the rest back.
TEST_F(DownloadTaskTest, FailedOrStoppedDownloadLeavesNoFile) {
  const struct {
    const char* name;
    bool https;
    std::vector<std::wstring> faults;  // in the order the requests meet them
    bool wrongMd5;
    bool stop;
  } cases[] = {
      {"direct, not the package", true, {}, true, false},
      {"engine, part then refused", false, {L"fault=reset&bytes=100000&times=1", L"fault=404"},
       false, false},
      {"engine, stopped", false, {L"fault=stall&seconds=20&bytes=100000"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(simulator::Reset());
    ASSERT_TRUE(simulator::Route(L"path=/pkg/part.exe&size=3000000&seed=23"));
    for (const std::wstring& fault : c.faults) {
      ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/part.exe&mode=append&" + fault), "");
    }
    CRecordingPage page;
    CP2SPTask task;
    task.SetObserver(&page);
    task.SetTag(kTagClientPackage);
    task.SetSavePath(temp_.File(L"part.exe"));
    task.SetUrl((c.https ? simulator::HttpsBase() : simulator::HttpBase()) + L"/pkg/part.exe");
    task.SetMd5(c.wrongMd5 ? L"00000000000000000000000000000000" : Wide(Md5Of(L"/pkg/part.exe")));
    task.Start();
    if (c.stop) {
      ASSERT_TRUE(testwait::Until([&] { return FileExists(task.GetSavePath()); }, 10000));
      task.Stop();
    } else {
      EXPECT_NE(page.WaitFinal(60s), kNotifyComplete);
      task.Stop();
    }
    EXPECT_FALSE(FileExists(task.GetSavePath()));
    EXPECT_GT(CountRequests(L"file", L"/pkg/part.exe"), 0u) << "never asked";
  }
}

// An address with a character outside printable ASCII is refused before
// any traffic, never turned into a look-alike in the ANSI code page.
TEST_F(DownloadTaskTest, NonAsciiAddressesAreRefusedWithoutTraffic) {
  ASSERT_TRUE(simulator::Route(L"path=/pkg/u.exe&size=1000&seed=22"));
  const std::wstring addresses[] = {
      simulator::HttpsBase() + L"/pkg/u.exe?\uFF48",                  // direct
      L"\uFF48" + simulator::HttpsBase().substr(1) + L"/pkg/u.exe",       // a fullwidth scheme
      simulator::HttpBase() + L"/pkg/\u0075\u0301.exe",               // the engine way
      simulator::HttpBase() + L"/pkg/u.exe?x=\u00A0",
  };
  for (const std::wstring& address : addresses) {
    CRecordingPage page;
    CP2SPTask task;
    task.SetObserver(&page);
    task.SetTag(kTagClientPackage);
    task.SetSavePath(temp_.File(L"u.exe"));
    task.SetUrl(address);
    task.Start();
    EXPECT_NE(page.WaitFinal(30s), kNotifyComplete);
    task.Stop();
  }
  EXPECT_EQ(simulator::Get(L"/__sim/requests?kind=file").find("/pkg/"), std::string::npos);
}

// A 64 MiB package whose connection breaks in the middle: the engine asks
// for the rest with a Range request and resumes, or, when the server
// ignores the Range and sends the whole body again, starts the file over;
// either way the result is the package itself, not a longer file.
TEST_F(DownloadTaskTest, EngineResumesOrRestartsAfterABrokenConnection) {
  const struct {
    const wchar_t* secondAnswer;  // the fault on the request after the reset, if any
    const char* status;           // what that request is answered
  } cases[] = {{L"", "206"}, {L"ignore_range", "200"}};
  constexpr uint64_t kSize = 64ull * 1024 * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "second answer: " << std::string(c.secondAnswer, c.secondAnswer + wcslen(c.secondAnswer)));
    ASSERT_TRUE(simulator::Reset());
    ASSERT_TRUE(simulator::Route(L"path=/pkg/big.exe&size=67108864&seed=40"));
    ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/big.exe&fault=reset&bytes=20000000&times=1"), "");
    if (*c.secondAnswer) {
      ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/big.exe&times=1&fault=" + std::wstring(c.secondAnswer)), "");
    }
    CRecordingPage page;
    CP2SPTask task;
    task.SetObserver(&page);
    task.SetTag(kTagClientPackage);
    task.SetSavePath(temp_.File(std::wstring(L"big-") + c.secondAnswer + L".exe"));
    task.SetUrl(simulator::HttpBase() + L"/pkg/big.exe");
    task.SetMd5(Wide(Md5Of(L"/pkg/big.exe")));
    task.Start();
    EXPECT_EQ(page.WaitFinal(90s), kNotifyComplete);
    task.Stop();
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExW(task.GetSavePath().c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, kSize);
    const std::string requests = simulator::Get(L"/__sim/requests?kind=file");
    std::smatch m;
    const std::regex resumed("\"Range\": \"bytes=([0-9]+)-\"[^}]*[}][^}]*\"status\": " + std::string(c.status));
    ASSERT_TRUE(std::regex_search(requests, m, resumed)) << "no resumed request answered " << c.status;
    EXPECT_GT(std::stoull(m[1].str()), 0u);
    EXPECT_LE(std::stoull(m[1].str()), 20000000u);
    EXPECT_EQ(CountRequests(L"file", L"/pkg/big.exe"), 2u);
  }
}

TEST(DownloadTaskAddresses, PdownRewrite) {
  EXPECT_EQ(RewritePdownAddress(L"pdown://x|http://h/a.exe"), L"http://h/a.exe");
  EXPECT_EQ(RewritePdownAddress(L"http://h/a.exe?pdown://x"), L"http://h/a.exe?");
  EXPECT_EQ(RewritePdownAddress(L"https://h/a.exe"), L"https://h/a.exe");
}

// The direct transfer follows a redirect only to an address the allow-list
// takes: a plain HTTP address on another host (written out, scheme-relative
// from a plain HTTP address, or with a byte outside ASCII) is refused.
TEST(RedirectCheck, OnlyAddressesTheAllowListTakesAreFollowed) {
  const std::wstring allowedHttp = std::wstring(L"http://") + endpoints::kAllowedHosts[0];
  const std::string allowed(allowedHttp.begin(), allowedHttp.end());
  const std::wstring from = allowedHttp + L"/safe_online/setup.exe";
  struct Case {
    std::string location;
    std::wstring current;
    bool followed;
  };
  const Case cases[] = {
      {" " + allowed + "/mirror/setup.exe\r\n", from, true},
      {"/mirror/setup.exe", from, true},
      {"https://other.example/setup.exe", from, true},
      {"//other.example/setup.exe", L"https://127.0.0.1/a.exe", true},
      {"http://other.example/setup.exe", from, false},
      {"HTTP://127.0.0.1:1/setup.exe", from, false},
      {"//other.example/setup.exe", from, false},
      {allowed + "/\xEF\xBD\x88.exe", from, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRedirectAllowed(c.location, c.current), c.followed) << c.location;
  }
}

// The engine follows a redirect only on the site it was sent to.
TEST(RedirectCheck, TheEngineFollowsOnlyRedirectsOnTheSameSite) {
  const std::wstring from = L"https://127.0.0.1:18443/safe_online/setup.exe";
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"/mirror/setup.exe", L"https://127.0.0.1:18443/mirror/setup.exe"},
      {L"HTTPS://127.0.0.1:18443/b.exe", L"HTTPS://127.0.0.1:18443/b.exe"},
      {L"https://127.0.0.1:18444/b.exe", L""},
      {L"http://127.0.0.1:18443/b.exe", L""},
      {L"//other.example/b.exe", L""},
      {L"mirror/setup.exe", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameSiteRedirect(from, c.first), c.second) << std::string(c.first.begin(), c.first.end());
  }
}

}  // namespace
