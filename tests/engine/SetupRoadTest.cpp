// The package road end to end under Wine: the demo client setup downloaded
// from the simulator, verified, started with its parameter text, watched,
// and its messages received by a window on this thread.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/FileSystem.h"
#include "common/Registry.h"
#include "config/Product.h"
#include "engine/InstallTask.h"
#include "engine/P2SPTask.h"
#include "net/DirectConnection.h"
#include "net/NetLibrary.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"

namespace {

// A WM_COPYDATA's code and the first DWORD of its payload.
struct Received {
  ULONG_PTR code;
  DWORD value;
};
// Written by PageProc while this thread pumps messages; SetUp clears both lists.
std::vector<Received> gMessages;
std::vector<std::pair<WPARAM, LPARAM>> gTaskNotes;

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    DWORD value = 0;
    // Copies instead of casting, so an unaligned buffer is read safely; a payload shorter than a
    // DWORD leaves 0.
    if (data->cbData >= sizeof(DWORD)) memcpy(&value, data->lpData, sizeof(value));
    gMessages.push_back({data->dwData, value});
    return TRUE;
  }
  if (message == kMsgTaskNotify) {
    gTaskNotes.push_back({wParam, lParam});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Asks the simulator for the file's digest and picks the 32 hex digits of "md5" out of its JSON
// reply; gives an empty string when nothing matches.
std::wstring Md5Of(const std::wstring& path) {
  const std::string body = simulator::Get(L"/__sim/digest?path=" + path);
  std::smatch m;
  const std::regex md5("\"md5\"\\s*:\\s*\"([0-9a-fA-F]{32})\"");
  if (!std::regex_search(body, m, md5)) return L"";
  const std::string hex = m[1].str();
  return std::wstring(hex.begin(), hex.end());
}

class SetupRoad : public testing::Test {
 protected:
  void SetUp() override {
    // The network library is bound before any download is made through it.
    ASSERT_TRUE(CNetLibrary::Instance().Bind(
        testfiles::Beside(L"..\\..\\components\\netbase\\OrvNetBase.dll")));
    ASSERT_TRUE(simulator::Reset());
    window_ = CreateMessageWindow(L"OrvInstallPageStandIn", PageProc);
    gMessages.clear();
    gTaskNotes.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    CRegKey key;
    // Removes the Path value under the product's client key, only when the key opens for writing.
    if (key.Open(HKEY_LOCAL_MACHINE, CProduct().clientRegistryKey, KEY_SET_VALUE)) {
      RegDeleteValueW(key.Get(), L"Path");
    }
  }

  // Downloads the setup from the simulator into the temporary folder.
  std::wstring DownloadSetup() {
    // ORV_HOST_CLIENT_SETUP is a string literal joined to the text before it, naming the demo
    // setup the simulator serves.
    EXPECT_TRUE(simulator::Route(L"path=/safe_online/ClientSetup.exe&file=" ORV_HOST_CLIENT_SETUP));
    CWindowNotifier notifier(window_);
    CP2SPTask download;
    download.SetUrl(simulator::HttpsBase() + L"/safe_online/ClientSetup.exe");
    download.SetSavePath(temp_.File(L"ClientSetup.exe"));
    download.SetMd5(Md5Of(L"/safe_online/ClientSetup.exe"));
    download.SetVerifySignature(1);
    download.SetTag(kTagClientPackage);
    download.SetObserver(&notifier);
    download.Start();
    // Stops at the first notification that is not progress; the two checks below then need the
    // last one to be the client package's completion.
    PumpMessagesUntil([] {
      for (const auto& note : gTaskNotes) {
        if (note.first != kNotifyProgress) return true;
      }
      return false;
    }, 30000);
    EXPECT_FALSE(gTaskNotes.empty());
    EXPECT_EQ(gTaskNotes.back(), (std::pair<WPARAM, LPARAM>{kNotifyComplete, kTagClientPackage}));
    return download.GetSavePath();
  }

  std::string Recorded() {
    if (!FileExists(record_)) return "";
    const auto bytes = testfiles::Read(record_);
    return std::string(bytes.begin(), bytes.end());
  }

  testfiles::CTempFolder temp_;
  // Declared after temp_ and before recordVariable_, so it is built from the temporary folder and
  // is ready when the variable is set.
  std::wstring record_ = temp_.File(L"setup-arguments.txt");
  // Makes downloads use a direct connection for as long as the fixture lives.
  CScopedDirectConnection direct_{true};
  CScopedEnvironment recordVariable_{L"ORV_CLIENT_SETUP_RECORD", record_};
  // A real setup works for minutes; the watch looks for its mutex once a
  // second, so the demo one is slowed down to be seen.
  CScopedEnvironment switchesVariable_{L"ORV_CLIENT_SETUP_SWITCHES", L"/TestStepDelay=400"};
  HWND window_ = nullptr;
};

TEST_F(SetupRoad, DownloadedSetupRunsWithItsParametersAndReportsInOrder) {
  const std::wstring setup = DownloadSetup();
  CProduct product;
  product.SetupParam = L"/USER=bob /PASSWORD=secret /DOMAIN=corp /PasswordEnc=c2VjcmV0 /admin=2 /channel=ent";
  product.installDirectory = temp_.File(L"Orv Client With Blanks");
  std::wstring parameters;
  // Silent is set, so the recorded text must have /S and no /Show.
  ASSERT_TRUE(PrepareSetupStart(product, setup, window_, true, &parameters));
  EXPECT_EQ(product.Version, L"10.3.0.2000");  // the setup's file version

  CWindowNotifier notifier(window_);
  CInstallTask task;
  SetupWatchSettings watch;
  watch.offerFirstAid = [] { ADD_FAILURE() << "the setup's mutex was not seen"; };
  task.SetWatchSettings(watch);
  task.SetSetupPath(setup);
  task.SetParameters(parameters);
  task.SetObserver(&notifier);
  ASSERT_TRUE(task.Start());
  PumpMessagesUntil([] {
    int finals = 0;
    for (const auto& m : gMessages) finals += m.code == kSetupFinished;
    // Each final message is counted, since the setup sends one and the watch another; waiting for
    // only one would stop too early.
    return finals >= 2;  // the setup's own, then the watch's
  }, 60000);

  // Silent: /S, no /Show; credentials and /admin gone; the folder last and
  // unquoted after two blanks.
  const std::string expected = "/channel=ent /S /NOTIFYWND=" +
                               std::to_string(reinterpret_cast<UINT_PTR>(window_)) + "  /D=";
  std::string recorded = Recorded();
  // Leading blanks are removed so the prefix can be compared from the first switch.
  recorded.erase(0, recorded.find_first_not_of(' '));
  EXPECT_EQ(recorded.substr(0, expected.size()), expected) << recorded;
  // 22 is the length of "Orv Client With Blanks", the folder's last part, which must end the text
  // unquoted.
  ASSERT_GE(recorded.size(), 22u);
  EXPECT_EQ(recorded.substr(recorded.size() - 22), "Orv Client With Blanks") << recorded;
  for (const char* never : {"bob", "secret", "corp", "PasswordEnc", "c2VjcmV0", "/admin", "/Show"}) {
    EXPECT_EQ(recorded.find(never), std::string::npos) << never;
  }

  ASSERT_GE(gMessages.size(), 3u);
  DWORD last = 0;
  size_t i = 0;
  // Progress values at the front must not go down and must end at 100.
  for (; i < gMessages.size() && gMessages[i].code == kSetupProgress; ++i) {
    EXPECT_GE(gMessages[i].value, last);
    last = gMessages[i].value;
  }
  EXPECT_EQ(last, 100u);
  // Means i + 1 < size, so both gMessages[i] and gMessages[i + 1] exist; for example a size of 3
  // allows i up to 1.
  ASSERT_LT(i + 2, gMessages.size() + 1);
  EXPECT_EQ(gMessages[i].code, static_cast<ULONG_PTR>(kSetupSucceeded));
  EXPECT_EQ(gMessages[i + 1].code, static_cast<ULONG_PTR>(kSetupFinished));
  EXPECT_EQ(gMessages.back().code, static_cast<ULONG_PTR>(kSetupFinished));
  // The demo setup really installed into the folder given by /D.
  EXPECT_TRUE(FileExists(product.installDirectory + L"\\Orvsafe.exe"));
}

}  // namespace
