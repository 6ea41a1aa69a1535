// Real runs of the real installer under Wine against the endpoint simulator,
// which serves the demo site: the signed configuration cabinet and the
// signed demo client setup. Each run ends with the demo client removed.
#include <gtest/gtest.h>

#include <string>

#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "common/Handle.h"
#include "common/Registry.h"
#include "config/Product.h"
#include "resources/ControlIds.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

constexpr DWORD kRunLimitMs = 120000;

std::wstring Installer() { return testfiles::Beside(L"..\\..\\OrvEntInstaller.exe"); }

// The text of |path|; a file another process is still writing is read once
// it lets go (within two seconds).
std::string ReadText(const std::wstring& path) {
  if (!FileExists(path)) return "(" + std::string(path.begin(), path.end()) + " missing)";
  std::string text = "(" + std::string(path.begin(), path.end()) + " not readable)";
  testwait::Until([&] {
    try {
      const testfiles::Bytes bytes = testfiles::Read(path);
      text.assign(bytes.begin(), bytes.end());
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }, 2000);
  return text;
}

std::wstring InstalledClientFolder() {
  std::wstring folder;
  ReadRegText(HKEY_LOCAL_MACHINE, CProduct().clientRegistryKey, L"Path", 1024, &folder);
  return folder;
}

void RemoveInstalledClient() {
  const std::wstring folder = InstalledClientFolder();
  if (!folder.empty()) DeleteFolderTree(folder);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, CProduct().clientRegistryKey.c_str());
}

class InstallRun : public testing::Test {
 protected:
  void SetUp() override {
    RemoveInstalledClient();
    ASSERT_TRUE(simulator::Reset());
    Serve(L"/Orvsafe_ent/setup.cab", ORV_DEMO_SITE "/Orvsafe_ent/setup.cab");
    Serve(L"/safe_online/setup.exe", ORV_DEMO_SITE "/safe_online/setup.exe");
  }
  void TearDown() override { RemoveInstalledClient(); }

  static void Serve(const std::wstring& path, const std::wstring& file) {
    ASSERT_TRUE(simulator::Route(L"path=" + path + L"&file=" + file));
  }
  std::wstring Arguments(const std::wstring& more) const {
    return more + L" /log=\"" + log_ + L"\"";
  }
  std::string Log() const { return ReadText(log_); }
  // Whether the installed client was started, and how.
  std::string ClientStart() const {
    testwait::Until([&] { return FileExists(marker_); }, 10000);
    return ReadText(marker_);
  }

  testfiles::CTempFolder temp_;
  std::wstring log_ = temp_.File(L"run.log");
  std::wstring marker_ = temp_.File(L"client-started.txt");
  CScopedEnvironment markerVariable_{L"ORV_DOUBLE_MARKER", marker_};
};

TEST_F(InstallRun, SilentRunInstallsTheClientStartsItAndExitsWithZero) {
  const DWORD code = childprocess::Run(L"\"" + Installer() + L"\" " + Arguments(L"/S"), kRunLimitMs);
  EXPECT_EQ(code, 0u) << Log();
  const std::wstring folder = InstalledClientFolder();
  ASSERT_FALSE(folder.empty()) << Log();
  EXPECT_TRUE(FileExists(folder + L"\\Orvsafe.exe"));
  EXPECT_NE(ClientStart().find("/from=Installer"), std::string::npos) << Log();
  const std::string log = Log();
  for (const char* step : {"configuration: descriptor read", "wizard: page 2",
                           "install: the setup reports success", "exit code 0"}) {
    EXPECT_NE(log.find(step), std::string::npos) << step << " in\n" << log;
  }
}

TEST_F(InstallRun, TamperedPackageEndsOnTheFinishPageWithOne) {
  Serve(L"/safe_online/setup.exe", ORV_DEMO_SITE "/tampered/setup.exe");
  const DWORD code = childprocess::Run(L"\"" + Installer() + L"\" " + Arguments(L"/S"), kRunLimitMs);
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(InstalledClientFolder().empty());
  EXPECT_FALSE(FileExists(marker_));
  const std::string log = Log();
  EXPECT_NE(log.find("wizard: page 3"), std::string::npos) << log;
  EXPECT_NE(log.find("install: the package could not be downloaded"), std::string::npos) << log;
}

// The configuration goes wrong and the installer falls back: an unsigned
// Setup.ini is not read (event 1000/9) and the built-in address is
// downloaded without an MD5; a signed one whose package address fails, or
// whose MD5 is not the package's, is retried once with the built-in address
// and no MD5.
TEST_F(InstallRun, ConfigurationProblemsFallBackToTheBuiltInAddress) {
  struct Case {
    const wchar_t* cabinet;
    const char* logged;
    const char* reported;
  };
  const Case cases[] = {
      {ORV_CONFIG_UNSIGNED_CAB, "configuration: no verified descriptor", "soft=1000&status=9&"},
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
    DeleteFileW(log_.c_str());
    DeleteFileW(marker_.c_str());
    const DWORD code = childprocess::Run(L"\"" + Installer() + L"\" " + Arguments(L"/S"), kRunLimitMs);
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
    DeleteFileW(log_.c_str());
    DeleteFileW(marker_.c_str());
    const std::wstring program = testfiles::Beside(c.installer);
    const DWORD code = childprocess::Run(L"\"" + program + L"\" " + Arguments(L"/S"), kRunLimitMs);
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
