#include "common/OpenInBrowser.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

// The working folder of this process for the guard's life.
class CScopedWorkingFolder {
 public:
  explicit CScopedWorkingFolder(const std::wstring& folder) {
    wchar_t saved[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    saved_ = saved;
    SetCurrentDirectoryW(folder.c_str());
  }
  ~CScopedWorkingFolder() { SetCurrentDirectoryW(saved_.c_str()); }
  CScopedWorkingFolder(const CScopedWorkingFolder&) = delete;
  CScopedWorkingFolder& operator=(const CScopedWorkingFolder&) = delete;

 private:
  std::wstring saved_;
};

// The installer starts from a folder anyone with the user's rights writes
// (Downloads), and that folder is its working folder: programs planted there
// under Explorer's name must not run when a page is opened.
TEST(OpenInBrowser, RunsNoExplorerPlantedInTheWorkingFolder) {
  testfiles::CTempFolder planted;
  const std::wstring marker = planted.File(L"ran.txt");
  const std::string script = "@echo %0 ran> \"" + std::string(marker.begin(), marker.end()) + "\"\r\n";
  testfiles::Write(planted.File(L"Explorer.bat"), testfiles::Bytes(script.begin(), script.end()));
  testfiles::Write(planted.File(L"Explorer.cmd"), testfiles::Bytes(script.begin(), script.end()));
  // The client double writes its command line into ORV_DOUBLE_MARKER.
  ASSERT_TRUE(CopyFileW(
      testfiles::Beside(L"..\\..\\testing\\client\\files\\signed\\Orvsafe.exe").c_str(),
      planted.File(L"Explorer.exe").c_str(), FALSE));
  CScopedEnvironment markerPath(L"ORV_DOUBLE_MARKER", marker);
  CScopedWorkingFolder working(planted.Path());

  EXPECT_EQ(OpenInBrowser(L"http://127.0.0.1:9/"), 1);
  testwait::Quiet(2000);  // a planted program would have written its marker by now
  if (GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  const testfiles::Bytes ran = testfiles::Read(marker);
  ADD_FAILURE() << "a planted program ran: " << std::string(ran.begin(), ran.end());
}

}  // namespace
