// The cloud API client against the simulator's cloud side, which checks
// every signature and decrypts "q" with the development private keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "Endpoints.h"
#include "common/Registry.h"
#include "net/CloudApiAnswer.h"
#include "net/CloudApiParams.h"
#include "net/CloudApiRegistry.h"
#include "net/TeamHttp.h"
#include "net/TeamHttpCallback.h"
#include "tests/net/CloudTestSupport.h"
#include "tests/support/SimulatorClient.h"

namespace {

using cloudtest::Configure;
using cloudtest::Received;

// Each test starts with the simulator reset and the cloud registry values cleared, so request
// logs, tokens and failure counts do not carry over between tests; the net library is bound once
// for the whole suite.
class CloudOnline : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(cloudtest::BindNetLibrary()); }
  void SetUp() override {
    ASSERT_TRUE(simulator::Reset());
    cloudtest::ClearCloudRegistry();
    http_.SetCallback(std::make_shared<CTeamHttpCallback>());
  }
  void TearDown() override { cloudtest::ClearCloudRegistry(); }

  // Sends a GET of params to the HTTPS force-update URL, with the other arguments fixed at 10 and
  // 0, and returns TeamHttpGet's result, which these tests expect to be 1 on success and 0 on
  // failure; selector 1 encrypts the parameters with the answer key, and 0 and 2 with the request
  // key.
  int Get(const char* params, std::string* answer, int selector = 1) {
    return http_.TeamHttpGet(url_.c_str(), params, answer, 10, selector, 0);
  }
  // Writes the per-host failure counter, named after the API host with "_fail_times", into the
  // volatile once key, so a test can start from any count.
  static void SetFailCount(DWORD count) {
    CRegKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, cloud_registry::kOnceKey, KEY_SET_VALUE, REG_OPTION_VOLATILE));
    const std::wstring name = std::wstring(endpoints::kCloudApiHost) + L"_fail_times";
    ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                             sizeof(count)), ERROR_SUCCESS);
  }
  // Stores the fallback address for the API host as REG_SZ; the byte size counts the terminating
  // null, hence size + 1 characters.
  static void SetFallbackAddress(const std::wstring& address) {
    CRegKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, cloud_registry::kBackUpIpKey, KEY_SET_VALUE));
    ASSERT_EQ(RegSetValueExW(key.Get(), endpoints::kCloudApiHost, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(address.c_str()),
                             static_cast<DWORD>((address.size() + 1) * sizeof(wchar_t))), ERROR_SUCCESS);
  }

  CTeamHttp http_{nullptr, L""};
  std::wstring url_ = cloudtest::HttpsForceUpdateUrl();
};

// Without parameters no "q" is sent, and with no stored token no "m3" either; all nine listed
// parameters must still go out, and the simulator's signature check must pass.
TEST_F(CloudOnline, RequestWithoutParametersCarriesNoQ) {
  std::string answer;
  ASSERT_EQ(Get(nullptr, &answer), 1);
  const Json::Value received = Received();
  ASSERT_EQ(received.size(), 1u);
  const Json::Value& entry = received[0];
  EXPECT_EQ(entry["signature"].asString(), "ok");  // covers the remaining parameters only
  EXPECT_EQ(entry["method"].asString(), "GET");
  const Json::Value& params = entry["params"];
  EXPECT_FALSE(params.isMember("q"));
  EXPECT_FALSE(params.isMember("m3"));  // no token stored
  for (const char* name : {"m2", "mid", "rand", "sign", "src", "sver", "timestamp", "tver", "ver"}) {
    EXPECT_TRUE(params.isMember(name)) << name;
  }
  EXPECT_EQ(params["src"].asString(), "pc_app");
  EXPECT_EQ(params["mid"].asString(), "");  // no client base library
  EXPECT_EQ(answer, "{}\n");                // undecodable answers come back as they are
}

// Both a short "q" and one padded with 300 characters must decrypt on the simulator side to
// exactly the text sent, under the key that belongs to the selector.
TEST_F(CloudOnline, ParametersAreEncryptedWithTheSelectedKey) {
  const struct {
    int selector;
    const char* key;
  } cases[] = {{1, "answer"}, {0, "request"}, {2, "request"}};
  const std::string longText = "{\"src\":\"inst\",\"pad\":\"" + std::string(300, 'p') + "\"}";
  for (const auto& c : cases) {
    for (const std::string& params : {std::string("{\"src\":\"inst\"}"), longText}) {
      // The reset before each request makes Received()[0] the entry of this request.
      ASSERT_TRUE(simulator::Reset());
      std::string answer;
      ASSERT_EQ(Get(params.c_str(), &answer, c.selector), 1);
      const Json::Value entry = Received()[0];
      EXPECT_EQ(entry["signature"].asString(), "ok");
      EXPECT_EQ(entry["q_key"].asString(), c.key);
      EXPECT_EQ(entry["q"].asString(), params);
    }
  }
}

// Every request's "rand" must equal CloudRand of that same request's timestamp, and the timestamp
// must lie within 60 seconds of the local clock.
TEST_F(CloudOnline, RandFollowsTheTimestampOfEveryRequest) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Get(nullptr, nullptr), 1);
  const Json::Value received = Received();
  ASSERT_EQ(received.size(), 3u);
  for (const Json::Value& entry : received) {
    const uint64_t stamp = std::stoull(entry["params"]["timestamp"].asString());
    EXPECT_EQ(entry["params"]["rand"].asString(), std::to_string(CloudRand(stamp)));
    EXPECT_LE(std::llabs(static_cast<long long>(stamp) - static_cast<long long>(_time64(nullptr))), 60);
  }
}

// The simulator sends the same data as a type 0, 1 and 2 answer; each must decode to the same
// JSON, keep its type and be written without newlines.
TEST_F(CloudOnline, AnswersOfEveryTypeDecode) {
  const std::string data = "{\"daviziruver\":\"4.0.0.1200\",\"list\":[1,2,3],\"text\":\"" + std::string(200, 'z') + "\"}";
  for (const wchar_t* type : {L"0", L"1", L"2"}) {
    ASSERT_TRUE(simulator::Reset());
    // The data is widened one char at a time, which holds because it is ASCII.
    Configure(std::wstring(L"answer_type=") + type + L"&data=" + std::wstring(data.begin(), data.end()));
    std::string answer;
    ASSERT_EQ(Get("{\"src\":\"inst\"}", &answer), 1) << type;
    Json::Value document, expected;
    ASSERT_TRUE(ParseJson(answer, &document)) << answer;
    ASSERT_TRUE(ParseJson(data, &expected));
    EXPECT_EQ(document["data"], expected) << type;
    EXPECT_EQ(document["type"].asInt(), _wtoi(type));
    EXPECT_FALSE(answer.find('\n') != std::string::npos);  // serialised again, compact
  }
}

TEST_F(CloudOnline, TokenOfAnAnswerIsStoredAndSentBack) {
  Configure(L"answer_type=1&data={\"mtoken\":\"tok-123\"}");
  ASSERT_EQ(Get(nullptr, nullptr), 1);
  EXPECT_EQ(cloud_registry::ReadToken(), "");  // only a wanted answer is decoded
  // Passing an answer buffer makes the answer wanted, so this time its "mtoken" is decoded and
  // stored.
  std::string answer;
  ASSERT_EQ(Get(nullptr, &answer), 1);
  EXPECT_EQ(cloud_registry::ReadToken(), "tok-123");
  // The stored token goes out both as "m3" and as an "mtoken" member merged into the encrypted
  // "q", sorted ahead of "src".
  ASSERT_EQ(Get("{\"src\":\"inst\"}", &answer), 1);
  const Json::Value entry = Received()[2];
  EXPECT_EQ(entry["signature"].asString(), "ok");
  EXPECT_EQ(entry["params"]["m3"].asString(), "tok-123");
  EXPECT_EQ(entry["q"].asString(), "{\"mtoken\":\"tok-123\",\"src\":\"inst\"}");
}

// The server time is set 1000 seconds behind the local clock, so difflocaltime (local minus
// server, a REG_QWORD under the security key) must read between 1000 and 1060, the margin allowing
// for the time the request takes.
TEST_F(CloudOnline, ServerTimeGivesTheTimeDifference) {
  const long long server = static_cast<long long>(_time64(nullptr)) - 1000;
  Configure(L"answer_type=0&data={}&timestamp=" + std::to_wstring(server));
  ASSERT_EQ(Get(nullptr, nullptr), 1);  // written whether or not the answer is wanted
  CRegKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, cloud_registry::kSecurityKey));
  long long difference = 0;
  DWORD type = 0, size = sizeof(difference);
  ASSERT_EQ(RegQueryValueExW(key.Get(), L"difflocaltime", nullptr, &type,
                             reinterpret_cast<BYTE*>(&difference), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_QWORD));
  EXPECT_GE(difference, 1000);
  EXPECT_LE(difference, 1060);
}

// An empty URL fails before any request is made: nothing reaches the simulator, LastFailure
// reports kFailed, and the host's failure counter stays at 0.
TEST_F(CloudOnline, EmptyUrlFailsWithoutTraffic) {
  std::string answer;
  EXPECT_EQ(http_.TeamHttpGet(L"", nullptr, &answer, 10, 1, 0), 0);
  EXPECT_EQ(http_.LastFailure(), NetResult::kFailed);
  EXPECT_EQ(Received().size(), 0u);
  EXPECT_EQ(cloud_registry::ReadFailCount(endpoints::kCloudApiHost), 0u);
}

// Two connection resets on the HTTPS API URL each raise the host's counter by one, to 2.
TEST_F(CloudOnline, FailuresOnTheApiHostAreCountedInAVolatileKey) {
  simulator::Get(L"/__sim/fault?path=/api/custom/forceupdate&fault=reset&times=2");
  EXPECT_EQ(Get(nullptr, nullptr), 0);
  EXPECT_EQ(Get(nullptr, nullptr), 0);
  EXPECT_EQ(cloud_registry::ReadFailCount(endpoints::kCloudApiHost), 2u);
  // The key is volatile: a lasting key cannot be made below it.
  HKEY child = nullptr;
  const std::wstring path = std::wstring(cloud_registry::kOnceKey) + L"\\lasting";
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WOW64_32KEY, nullptr, &child, nullptr),
            ERROR_CHILD_MUST_BE_VOLATILE);
  if (child) RegCloseKey(child);
  // A URL off the API host does not count.
  simulator::Get(L"/__sim/fault?path=/api/custom/forceupdate&fault=reset&times=1");
  EXPECT_EQ(http_.TeamHttpGet(cloudtest::HttpForceUpdateUrl().c_str(), nullptr, nullptr, 10, 1, 0), 0);
  EXPECT_EQ(cloud_registry::ReadFailCount(endpoints::kCloudApiHost), 2u);
  EXPECT_EQ(http_.LastResolveEntry(), "");  // the fallback needs more than two failures
}

TEST_F(CloudOnline, FallbackAddressFromTheThirdFailureOn) {
  const struct {
    DWORD failures;
    const wchar_t* address;
    const char* entry;
  } cases[] = {
      {2, L"127.0.0.1", ""},
      {3, L"127.0.0.1", "127.0.0.1:18443:127.0.0.1"},
      {3, L"127.0.0.256", ""},
      {3, L"127.0.0", ""},
      {3, L"", ""},
  };
  for (const auto& c : cases) {
    // Each case sets the counter itself, because the previous case's request may have raised it.
    SetFailCount(c.failures);
    SetFallbackAddress(c.address);
    simulator::Get(L"/__sim/fault?path=/api/custom/forceupdate&fault=reset&times=1");
    EXPECT_EQ(Get(nullptr, nullptr), 0);
    EXPECT_EQ(http_.LastResolveEntry(), c.entry) << c.failures;
    // A request through the fallback address does not raise the counter.
    const DWORD expected = c.failures + (*c.entry ? 0 : 1);
    EXPECT_EQ(cloud_registry::ReadFailCount(endpoints::kCloudApiHost), expected) << c.failures;
  }
  // The resolver override reaches the API host.
  SetFailCount(3);
  SetFallbackAddress(L"127.0.0.1");
  std::string answer;
  // With no fault injected, the request made through the resolver entry succeeds.
  EXPECT_EQ(Get(nullptr, &answer), 1);
  EXPECT_EQ(http_.LastResolveEntry(), "127.0.0.1:18443:127.0.0.1");
}

}  // namespace
