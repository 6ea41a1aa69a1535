// The force-update check with a signed package carried as resource EXE 330.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "config/Product.h"
#include "net/CloudApiAnswer.h"
#include "engine/OfflinePackExtract.h"
#include "engine/OfflinePackHelper.h"
#include "tests/net/CloudTestSupport.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SimulatorClient.h"

namespace {

// The schemes of the cloud requests the simulator saw, in order (empty when
// its record cannot be read).
std::vector<std::string> CloudRequestSchemes() {
  // Any failure to fetch or parse the record, or a record that is not an array, gives an empty
  // list, so the scheme comparisons fail instead of reading a bad document.
  Json::Value list;
  if (!ParseJson(simulator::Get(L"/__sim/requests?kind=cloud"), &list) || !list.isArray()) return {};
  std::vector<std::string> schemes;
  for (const Json::Value& record : list) schemes.push_back(record["scheme"].asString());
  return schemes;
}

using cloudtest::Configure;
using cloudtest::Received;

// Required versions in RequiredVersionDecides are compared with this value: 10.2.0.1600 is above
// it and goes online, while 10.2.0.1500 and 10.1.9.9999 keep the package.
constexpr wchar_t kPackageVersion[] = L"10.2.0.1500";  // testing/client's Orvsafe.exe

class CloudPack : public testing::Test {
 protected:
  // Binding happens once for the whole suite, before any helper is built, because every check's
  // request goes through this library.
  static void SetUpTestSuite() { ASSERT_TRUE(cloudtest::BindNetLibrary()); }
  // Resetting the simulator drops faults, answers and the received list left by an earlier test,
  // and clearing the registry removes the token, time difference, fail counter and fallback
  // address a previous check wrote.
  void SetUp() override {
    ASSERT_TRUE(simulator::Reset());
    cloudtest::ClearCloudRegistry();
  }
  // Clears again so values written by this test's check do not reach other suites.
  void TearDown() override { cloudtest::ClearCloudRegistry(); }

  // The package check writes the version it found here.
  CScopedValue<std::wstring> version_{CProduct::Instance().Version, L""};

  // HTTPS is tried first and HTTP is the fallback; the retry and stall tests depend on both being
  // set.
  static ForceUpdateSettings Settings() {
    ForceUpdateSettings settings;
    settings.httpsUrl = cloudtest::HttpsForceUpdateUrl();
    settings.httpUrl = cloudtest::HttpForceUpdateUrl();
    return settings;
  }
  static void Answer(const std::wstring& extra, const std::wstring& required) {
    Configure(L"answer_type=1&data={\"daviziruver\":\"" + required + L"\"}" + extra);
  }
};

// No answer is configured and IsOnlineNeeded is never called, so the path, the file, its validity
// and its version all come from the carried package alone.
TEST_F(CloudPack, PackageIsExtractedBesideTheTemporaryFolderAndVerified) {
  COfflinePackHelper helper(Settings());
  const std::wstring path = helper.GetPackagePath();
  EXPECT_EQ(path, OfflinePackFolder() + L"cloud_tests.exe");
  EXPECT_NE(OfflinePackFolder().find(L"\\{5D71384B-38EA-4fe7-8C03-64840F939E27}\\"), std::wstring::npos);
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(helper.HasValidPackage());
  EXPECT_EQ(helper.PackageVersion(), kPackageVersion);
}

// A non-zero errorno keeps the package even when the required version is higher. The global
// version is written only when the package is kept, so each case clears it first.
TEST_F(CloudPack, RequiredVersionDecides) {
  const struct {
    const wchar_t* required;
    const wchar_t* extra;
    bool online;
  } cases[] = {
      {L"10.2.0.1600", L"", true},
      {L"10.2.0.1500", L"", false},
      {L"10.1.9.9999", L"", false},
      {L"11.0.0.0", L"&extra={\"errorno\":1}", false},  // an error keeps the package
      {L"11.0.0.0", L"&extra={\"errorno\":0}", true},
  };
  for (const auto& c : cases) {
    // The simulator is reset for each case so that Received() holds only this case's single
    // request; the registry is not cleared between cases.
    ASSERT_TRUE(simulator::Reset());
    CProduct::Instance().Version.clear();
    Answer(c.extra, c.required);
    COfflinePackHelper helper(Settings());
    // The case's required version and extra are streamed into the failure message to identify
    // which row failed.
    EXPECT_EQ(helper.IsOnlineNeeded(), c.online) << c.required << c.extra;
    EXPECT_EQ(CProduct::Instance().Version, c.online ? L"" : kPackageVersion);
    EXPECT_FALSE(helper.GetPackagePath().empty());  // the package stays for a failed download
    const Json::Value received = Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["q"].asString(), "{\"src\":\"inst\"}");
    EXPECT_EQ(received[0]["q_key"].asString(), "answer");
    EXPECT_EQ(received[0]["signature"].asString(), "ok");
  }
}

// The second answer would keep the package, yet the result stays true and only one request
// arrives, so the first call's decision is cached and HasValidPackage reads the same check.
TEST_F(CloudPack, CheckRunsOnceAndAccessorsShareIt) {
  Answer(L"", L"99.0.0.0");
  COfflinePackHelper helper(Settings());
  EXPECT_TRUE(helper.IsOnlineNeeded());
  Answer(L"", L"1.0.0.0");
  EXPECT_TRUE(helper.IsOnlineNeeded());
  EXPECT_TRUE(helper.HasValidPackage());
  EXPECT_EQ(Received().size(), 1u);
}

TEST_F(CloudPack, HttpsFailureIsRetriedOverHttp) {
  simulator::Get(L"/__sim/fault?path=/api/custom/forceupdate&fault=reset&times=1");
  Answer(L"", L"99.0.0.0");
  COfflinePackHelper helper(Settings());
  EXPECT_TRUE(helper.IsOnlineNeeded());  // decided by the HTTP answer
  EXPECT_EQ(CloudRequestSchemes(), (std::vector<std::string>{"https", "http"}));
}

// Two resets fail both the HTTPS and the HTTP attempt, leaving no answer, so the package and its
// version are kept.
TEST_F(CloudPack, NetworkFailureKeepsThePackage) {
  simulator::Get(L"/__sim/fault?path=/api/custom/forceupdate&fault=reset&times=2");
  Answer(L"", L"99.0.0.0");
  COfflinePackHelper helper(Settings());
  EXPECT_FALSE(helper.IsOnlineNeeded());
  EXPECT_EQ(CProduct::Instance().Version, kPackageVersion);
}

// A service that takes the request and never answers holds the check for
// one 10 s attempt over HTTPS and one over HTTP, then the package is kept.
TEST_F(CloudPack, StalledServiceEndsTheCheckAfterTwoAttempts) {
  // The 45 s stall outlasts both attempts. The 19 to 25 s window rules out a single attempt (about
  // 10 s) and waiting out the whole stall. Unsigned subtraction of GetTickCount values stays
  // correct across a wrap.
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/api/custom/forceupdate&fault=stall&seconds=45"), "");
  Answer(L"", L"99.0.0.0");
  COfflinePackHelper helper(Settings());
  const DWORD start = GetTickCount();
  EXPECT_FALSE(helper.IsOnlineNeeded());
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 19000u);
  EXPECT_LE(elapsed, 25000u);
  EXPECT_EQ(CProduct::Instance().Version, kPackageVersion);
  EXPECT_EQ(CloudRequestSchemes(), (std::vector<std::string>{"https", "http"}));
}

// The package is named like the installer without its silent prefix,
// whatever the prefix's letter case.
TEST(CloudPackName, SilentPrefixIsDroppedIgnoringCase) {
  // The prefix is dropped only at the very start and only with an underscore, so xS_ and S- are
  // kept, and a bare "S" is left as it is.
  const struct {
    const wchar_t* name;
    const wchar_t* expected;
  } cases[] = {
      {L"S_OrvEntInstaller.exe", L"OrvEntInstaller.exe"},
      {L"s_OrvEntInstaller.exe", L"OrvEntInstaller.exe"},
      {L"OrvEntInstaller.exe", L"OrvEntInstaller.exe"},
      {L"xS_OrvEntInstaller.exe", L"xS_OrvEntInstaller.exe"},
      {L"S-OrvEntInstaller.exe", L"S-OrvEntInstaller.exe"},
      {L"S", L"S"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutSilentPrefix(c.name), c.expected) << c.name;
}

// The bodies are: text that is not JSON, an object without the expected fields, and data given as
// an array. Each must leave the check offline.
TEST_F(CloudPack, MalformedAnswersKeepThePackage) {
  for (const wchar_t* body : {L"not json", L"{\"data\":{}}", L"{\"errno\":0,\"type\":0,\"data\":[]}"}) {
    ASSERT_TRUE(simulator::Reset());
    Configure(std::wstring(L"body=") + body);
    COfflinePackHelper helper(Settings());
    EXPECT_FALSE(helper.IsOnlineNeeded()) << body;
  }
}

// Over the plain-HTTP fallback too: an answer built to break the reader
// is no answer, and the carried package is used.
TEST_F(CloudPack, HostileAnswersKeepThePackage) {
  // The bodies are: 10000 nested brackets, an errorno at the largest unsigned 64-bit value, and an
  // errorno of 1e19 written as a double, beyond the signed 64-bit range.
  const std::wstring bodies[] = {
      std::wstring(10000, L'[') + std::wstring(10000, L']'),
      L"{\"errorno\":18446744073709551615,\"data\":{\"daviziruver\":\"99.0.0.0\"}}",
      L"{\"errorno\":1e19,\"data\":{\"daviziruver\":\"99.0.0.0\"}}",
  };
  for (const std::wstring& body : bodies) {
    ASSERT_TRUE(simulator::Reset());
    CProduct::Instance().Version.clear();
    // One reset fails the HTTPS attempt, so each body is read from the HTTP fallback.
    simulator::Get(L"/__sim/fault?path=/api/custom/forceupdate&fault=reset&times=1");
    Configure(L"body=" + body);
    COfflinePackHelper helper(Settings());
    // Only the first 40 characters are streamed, which keeps the 20000-character body out of the
    // message.
    EXPECT_FALSE(helper.IsOnlineNeeded()) << body.substr(0, 40);
    EXPECT_EQ(CProduct::Instance().Version, kPackageVersion) << body.substr(0, 40);
  }
}

}  // namespace
