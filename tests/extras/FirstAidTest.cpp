// The first-aid tool: the installed client's copy, or the cabinet from the
// download server (the endpoint simulator).
#include "extras/FirstAid.h"

#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "tests/support/FolderLink.h"
#include "tests/support/ClientFolder.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

class FirstAid : public testing::Test {
 protected:
  // Gives each test an empty simulator with no routes or logged requests, and no registered
  // client.
  void SetUp() override {
    ASSERT_TRUE(simulator::Reset());
    CClientFolder::Unregister();
  }
  // The tool ran: its marker file appeared.
  bool ToolRan() { return testwait::Until([&] { return FileExists(marker_); }, 10000); }
  size_t CabinetRequests() {
    const std::string body = simulator::Get(L"/__sim/requests?kind=all");
    size_t count = 0;
    // Counts every logged request whose target starts with /purgex/. Each search resumes one
    // character past the previous hit, so overlapping hits are not counted twice.
    for (size_t at = body.find("\"target\": \"/purgex/"); at != std::string::npos;
         at = body.find("\"target\": \"/purgex/", at + 1)) {
      ++count;
    }
    return count;
  }

  testfiles::CTempFolder temp_;
  // Relies on declaration order: temp_ is constructed before marker_, and marker_ before
  // markerVariable_ uses it.
  std::wstring marker_ = temp_.File(L"ran.txt");
  CScopedEnvironment markerVariable_{L"ORV_DOUBLE_MARKER", marker_};
};

TEST_F(FirstAid, InstalledClientCopyIsUsedWithoutDownload) {
  CClientFolder client;
  client.Add(L"Orvsafe.exe");
  client.Add(L"Purgex.exe", true, L"firstaid\\purgex.exe");
  client.Register();
  EXPECT_TRUE(RunFirstAidTool());
  EXPECT_TRUE(ToolRan());
  // The signed copy in the registered client's firstaid folder is started, so no request for a
  // cabinet reaches the server.
  EXPECT_EQ(CabinetRequests(), 0u);
  const std::wstring ini = UserAppDataFolder() + L"OrvPurgex\\Purgex.ini";
  wchar_t value[16] = {};
  // The 16-character buffer falls back to an empty string, so a PromptCP that was never written
  // fails the comparison below.
  GetPrivateProfileStringW(L"Main", L"PromptCP", L"", value, 16, ini.c_str());
  EXPECT_STREQ(value, L"0");
}

TEST_F(FirstAid, CabinetIsDownloadedForThisSystemAndItsToolStarted) {
  const std::wstring url = FirstAidCabinetUrl();
  // Routes only the path part of the cabinet URL, from /purgex/ onwards, to the test cabinet, so
  // exactly one cabinet request is expected.
  ASSERT_TRUE(simulator::Route(L"path=" + url.substr(url.find(L"/purgex/")) + L"&file=" ORV_HOST_TOOL_CAB));
  EXPECT_TRUE(RunFirstAidTool());
  EXPECT_TRUE(ToolRan());
  EXPECT_EQ(CabinetRequests(), 1u);
  // Wine's prefix runs on a 64-bit system: the 5.1.64 cabinet.
  EXPECT_NE(FirstAidCabinetUrl().find(L"_5.1.64.1181.cab"), std::wstring::npos);
}

TEST_F(FirstAid, CabinetWithoutTheToolFails) {
  const std::wstring url = FirstAidCabinetUrl();
  const std::wstring path = url.substr(url.find(L"/purgex/"));
  // The served cabinet holds no tool, so RunFirstAidTool answers false and the marker never
  // appears.
  ASSERT_TRUE(simulator::Route(L"path=" + path + L"&file=" ORV_HOST_NO_TOOL_CAB));
  EXPECT_FALSE(RunFirstAidTool());
  EXPECT_FALSE(FileExists(marker_));
}

// The prompt setting's folder is the user's: a link put there (to a folder,
// or at the file) never carries the setting anywhere else.
TEST_F(FirstAid, PromptSettingIsNeverWrittenThroughALink) {
  CClientFolder client;
  client.Add(L"Orvsafe.exe");
  client.Add(L"Purgex.exe", true, L"firstaid\\purgex.exe");
  client.Register();
  const std::wstring folder = UserAppDataFolder() + L"OrvPurgex";
  const std::wstring aside = folder + L".aside";
  // The real folder is moved aside and a link to an unrelated temp folder takes its place. It is
  // moved back at the end, after the link's scope has removed the link.
  MoveFileW(folder.c_str(), aside.c_str());
  testfiles::CTempFolder victim;
  {
    CFolderLink link(folder, victim.Path());
    ASSERT_TRUE(link.Made());
    EXPECT_TRUE(RunFirstAidTool());
    EXPECT_TRUE(ToolRan());
  }
  // A Purgex.ini in the link's target would mean the prompt setting followed the link.
  EXPECT_FALSE(FileExists(victim.File(L"Purgex.ini"))) << "written through the link";
  MoveFileW(aside.c_str(), folder.c_str());
}

TEST_F(FirstAid, LegacySignedToolIsNotStarted) {
  CClientFolder client;
  CreateDirectoryW(client.File(L"legacy").c_str(), nullptr);
  // A copy of the legacy DLL double, named as the tool, which StartToolFromFolder must refuse to
  // start.
  CopyFileW((CClientFolder::DoublesFolder() + L"\\legacy_Orvver.dll").c_str(),
            client.File(L"legacy\\Purgex.exe").c_str(), FALSE);
  EXPECT_FALSE(StartToolFromFolder(client.File(L"legacy")));
  EXPECT_FALSE(FileExists(marker_));
}

}  // namespace
