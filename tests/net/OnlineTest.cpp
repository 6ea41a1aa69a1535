// The reachability probe and the network library's GET against the endpoint
// simulator on 127.0.0.1.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include "Endpoints.h"
#include "net/DirectConnection.h"
#include "net/NetLibrary.h"
#include "net/NetRequest.h"
#include "net/ReachabilityProbe.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"

namespace {

size_t RecordCount() {
  const std::string body = simulator::Get(L"/__sim/requests?kind=all");
  size_t count = 0;
  for (size_t at = body.find("\"seq\""); at != std::string::npos; at = body.find("\"seq\"", at + 1)) ++count;
  return count;
}

class Online : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(CNetLibrary::Instance().Bind(
        testfiles::Beside(L"..\\..\\components\\netbase\\OrvNetBase.dll")));
  }
  void SetUp() override { ASSERT_TRUE(simulator::Reset()); }
};

TEST_F(Online, ProbeAnswers) {
  ASSERT_TRUE(simulator::Route(L"path=/help/ok&body=hello"));
  ASSERT_TRUE(simulator::Route(L"path=/help/empty&body="));
  ASSERT_TRUE(simulator::Route(L"path=/help/nolength&body=hello"));
  simulator::Get(L"/__sim/fault?path=/help/nolength&fault=head_no_length");
  simulator::Get(L"/__sim/fault?path=/help/missing&fault=status&code=404");
  const std::wstring http = simulator::HttpBase();
  EXPECT_TRUE(ProbeUrl(http + L"/help/ok"));
  EXPECT_FALSE(ProbeUrl(http + L"/help/empty"));     // a declared length of 0
  EXPECT_TRUE(ProbeUrl(http + L"/help/nolength"));   // no length at all
  EXPECT_FALSE(ProbeUrl(http + L"/help/missing"));   // 404
  EXPECT_TRUE(ProbeUrl(simulator::HttpsBase() + L"/help/ok"));  // self-signed: one relaxed retry
}

TEST_F(Online, ProbeRefusesOtherSchemesWithoutTraffic) {
  const size_t before = RecordCount();
  EXPECT_FALSE(ProbeUrl(L"ftp://127.0.0.1:18080/help/"));
  EXPECT_FALSE(ProbeUrl(L"not an address"));
  EXPECT_EQ(RecordCount(), before);
}

DWORD ProcessConnectTimeOut() {
  DWORD value = 0, size = sizeof(value);
  EXPECT_TRUE(InternetQueryOptionW(nullptr, INTERNET_OPTION_CONNECT_TIMEOUT, &value, &size));
  return value;
}

// The probe's time-outs belong to its own session: every later WinINet
// user of the process keeps the process's own.
TEST_F(Online, ProbeLeavesTheProcessTimeOutsAlone) {
  DWORD processValue = 45000;
  ASSERT_TRUE(InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECT_TIMEOUT, &processValue,
                                 sizeof(processValue)));
  ProbeUrl(simulator::HttpBase() + L"/");
  EXPECT_EQ(ProcessConnectTimeOut(), processValue);
}

// A help page that takes the request and never answers costs the UI a few
// seconds, not the system's default wait.
TEST_F(Online, StalledPageEndsTheProbeWithinSeconds) {
  ASSERT_TRUE(simulator::Route(L"path=/help/stalled&body=hello"));
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/help/stalled&fault=stall&seconds=40"), "");
  const DWORD start = GetTickCount();
  EXPECT_FALSE(ProbeUrl(simulator::HttpBase() + L"/help/stalled"));
  EXPECT_LT(GetTickCount() - start, 9000u);
}

// An answer past the limit is a failed request, never a cut body that
// reads as the whole answer.
TEST_F(Online, GetFailsOnAnswersPastTenMegabytes) {
  ASSERT_TRUE(simulator::Route(L"path=/big.bin&size=10485761&seed=2"));
  CNetRequest request;
  std::string answer = "stale";
  EXPECT_EQ(request.Get(simulator::HttpBase() + L"/big.bin", &answer), NetResult::kFailed);
  EXPECT_TRUE(answer.empty()) << answer.size() << " bytes handed out";
}

// The address goes out as it was written or not at all: a character
// outside printable ASCII is never mapped to a look-alike.
TEST_F(Online, GetRefusesNonAsciiAddressesWithoutTraffic) {
  ASSERT_TRUE(simulator::Route(L"path=/plain.txt&body=plain"));
  const size_t before = RecordCount();
  const std::wstring addresses[] = {
      simulator::HttpBase() + L"/plain.txt?\uFF48",
      simulator::HttpBase() + L"/pl\u00E0in.txt",
      simulator::HttpBase() + L"/plain.txt\r\nX-Injected: 1",
      L"\uFF48" + simulator::HttpBase().substr(1) + L"/plain.txt",
  };
  for (const std::wstring& address : addresses) {
    CNetRequest request;
    std::string answer;
    EXPECT_EQ(request.Get(address, &answer), NetResult::kFailed);
    EXPECT_EQ(answer, "");
  }
  EXPECT_EQ(RecordCount(), before);
}

TEST_F(Online, GetOfAnEmptyBodySucceedsEmpty) {
  ASSERT_TRUE(simulator::Route(L"path=/empty.txt&body="));
  CNetRequest request;
  std::string answer = "stale";
  EXPECT_EQ(request.Get(simulator::HttpBase() + L"/empty.txt", &answer), NetResult::kOk);
  EXPECT_EQ(answer, "");
}

TEST_F(Online, GetResultCodes) {
  CNetRequest request;
  std::string answer;
  request.settings.connectTimeout = 3;
  EXPECT_EQ(request.Get(L"http://127.0.0.1:1/", &answer), NetResult::kConnectFailed);  // connection refused
  simulator::Get(L"/__sim/fault?path=/slow&fault=stall&seconds=10");
  request.settings.totalTimeout = 1;
  EXPECT_EQ(request.Get(simulator::HttpBase() + L"/slow", &answer), NetResult::kTimedOut);  // timed out
  request.settings.totalTimeout = 10;
  request.settings.waitTimeoutMs = 500;
  simulator::Get(L"/__sim/fault?path=/slow2&fault=stall&seconds=3");
  EXPECT_EQ(request.Get(simulator::HttpBase() + L"/slow2", &answer), NetResult::kWaitRanOut);  // the wait ran out
}

TEST_F(Online, GetThroughTheConfiguredProxy) {
  ASSERT_TRUE(simulator::Route(L"path=/via.txt&body=through"));
  CNetRequest request;
  request.settings.proxyHost = "127.0.0.1";
  request.settings.proxyPort = endpoints::kTestProxyPort;
  std::string answer;
  EXPECT_EQ(request.Get(simulator::HttpBase() + L"/via.txt", &answer), NetResult::kOk);
  EXPECT_EQ(answer, "through");
  const std::string proxied = simulator::Get(L"/__sim/requests?kind=proxy");
  EXPECT_NE(proxied.find("/via.txt"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Online, DirectConnectionCheckReachesTheHomePageOnce) {
  SetDirectConnectionForTesting(nullptr);
  EXPECT_TRUE(IsDirectConnectionOk());
  simulator::Get(L"/__sim/fault?path=/&fault=reset");
  EXPECT_TRUE(IsDirectConnectionOk());  // the first answer is kept
}

}  // namespace
