// Installations from start to end: interactive, a tampered package,
// configuration fallbacks, and installers whose UI library cannot
// draw the frame. Each run ends with the demo client removed.
#include "tests/acceptance/AcceptanceRun.h"

#include <string>

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "resources/ControlIds.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestWait.h"

namespace acceptance {
namespace {

TEST_F(InstallRun, TamperedPackageEndsOnTheFinishPageWithOne) {
  Serve(L"/safe_online/setup.exe", ORV_DEMO_SITE "/tampered/setup.exe");
  const DWORD code = Run(L"/S");
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(InstalledClientFolder().empty());
  EXPECT_FALSE(FileExists(marker_));
  const std::string log = Log();
  EXPECT_NE(log.find("wizard: page 3"), std::string::npos) << log;
  EXPECT_NE(log.find("install: the package could not be downloaded"), std::string::npos) << log;
}

// The configuration goes wrong and the installer falls back: a signed
// Setup.ini whose package address fails, or whose MD5 is not the package's,
// is retried once with the built-in address and no MD5. (A Setup.ini that
// fails its signature: DownloadRoadTest.cpp, with the typical silent run.)
TEST_F(InstallRun, ConfigurationProblemsFallBackToTheBuiltInAddress) {
  struct Case {
    const wchar_t* cabinet;
    const char* logged;
    const char* reported;
  };
  const Case cases[] = {
      {ORV_DEMO_SITE "/broken_url/setup.cab", "the download failed; once more from",
       "soft=1000&status=121&"},  // the retry completed
      {ORV_DEMO_SITE "/wrong_md5/setup.cab", "the download failed; once more from",
       "soft=1000&status=121&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.cabinet)));
    ASSERT_TRUE(simulator::Reset());
    Serve(L"/Orvsafe_ent/setup.cab", c.cabinet);
    Serve(L"/safe_online/setup.exe", ORV_DEMO_SITE "/safe_online/setup.exe");
    ForgetRun();
    const DWORD code = Run(L"/S");
    const std::string log = Log();
    EXPECT_EQ(code, 0u) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_FALSE(InstalledClientFolder().empty());
    bool reported = false;
    for (const std::string& target : simulator::StatTargets()) {
      reported |= target.find(c.reported) != std::string::npos;
    }
    EXPECT_TRUE(reported) << c.reported;
    RemoveInstalledClient();
  }
}

// Installers whose UI library cannot draw the install frame: without the
// library, or with a package lacking the frame's layout. The frame's calls
// go to the stand-in and the installation completes. (A library that is
// not the maker's is refused by the trusted-file gate like every carried
// library: the damaged-file message, not a quiet run.)
TEST_F(InstallRun, WithoutTheUiLibrarysFrameTheInstallationStillCompletes) {
  struct Case {
    const wchar_t* installer;
    const char* logged;
  };
  const Case cases[] = {
      {L"installer_no_library.exe", "skin: not handed to the UI library"},
      {L"installer_no_frame_layout.exe", "frame: the UI library did not build the frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.installer)));
    ForgetRun();
    const DWORD code = Run(L"/S", Installer(c.installer));
    const std::string log = Log();
    EXPECT_EQ(code, 0u) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_FALSE(InstalledClientFolder().empty());
    EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos);
    RemoveInstalledClient();
  }
}

// Finds visible child window |id| of the start page.
HWND StartPageItem(HWND main, int id) {
  for (HWND page = nullptr; (page = FindWindowExW(main, page, nullptr, nullptr)) != nullptr;) {
    const HWND item = GetDlgItem(page, id);
    if (item) return item;
  }
  return nullptr;
}

TEST_F(InstallRun, InteractiveRunInstallsWhenAgreeAndInstallIsClicked) {
  std::wstring commandLine = L"\"" + Installer() + L"\" " + Arguments(L"");
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &si, &pi));
  CHandle process(pi.hProcess), thread(pi.hThread);
  HWND install = nullptr;
  ASSERT_TRUE(testwait::Until([&] {
    const HWND main = FindWindowW(L"QOrvInstallerMainWnd", nullptr);
    install = main && IsWindowVisible(main) ? StartPageItem(main, IDC_START_INSTALL) : nullptr;
    return install && IsWindowVisible(install) && IsWindowEnabled(install);
  }, 60000)) << Log();
  SendMessageW(install, BM_CLICK, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.Get(), kRunLimitMs), static_cast<DWORD>(WAIT_OBJECT_0))
      << Log();
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  EXPECT_EQ(code, 0u) << Log();
  EXPECT_FALSE(InstalledClientFolder().empty());
  EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos);
}

}  // namespace
}  // namespace acceptance
