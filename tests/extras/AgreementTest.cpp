// The carried licence and privacy texts opened in the carried viewer, the
// viewer itself, and the help page's probe.
#include "extras/Agreement.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Endpoints.h"
#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "common/Handle.h"
#include "common/Module.h"
#include "resources/StringTable.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"
#include "common/WorkRoot.h"

namespace {

constexpr wchar_t kViewerClass[] = L"OrvAgreementViewer";
// One limit for a viewer to appear, and for a viewer's process to end.
constexpr DWORD kViewerWaitMs = 15000;

// Directories named "*.tmp" right under WorkFolder(), which is joined without a separator and so
// is taken to end with one.
std::set<std::wstring> TempFolders() {
  std::set<std::wstring> folders;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((WorkFolder() + L"*.tmp").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return folders;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.insert(WorkFolder() + data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return folders;
}

// EnumWindows callback that collects top-level windows of the viewer's class into the vector
// passed as LPARAM; it returns TRUE so the enumeration goes on.
BOOL CALLBACK CollectViewer(HWND window, LPARAM list) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (wcscmp(name, kViewerClass) == 0) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> ViewerWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectViewer, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

size_t VisibleViewers() {
  const std::vector<HWND> windows = ViewerWindows();
  // Counts only visible windows, so a viewer that has a window but has not shown it yet is not
  // counted.
  return static_cast<size_t>(std::count_if(windows.begin(), windows.end(), IsWindowVisible));
}

std::wstring TitleOf(HWND window) {
  wchar_t title[128] = {};
  GetWindowTextW(window, title, 128);
  return title;
}

// Ends every viewer window's process: closed by its window, ended when it
// does not go.
void CloseViewers() {
  for (HWND window : ViewerWindows()) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    // The process is opened before WM_CLOSE is posted, so the handle is taken while it still runs;
    // when the open fails, only the message is sent.
    CHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (process.Valid() && WaitForSingleObject(process.Get(), kViewerWaitMs) != WAIT_OBJECT_0) {
      TerminateProcess(process.Get(), 1);
    }
  }
}

// New "{GUID}.tmp" folders of the temporary folder since construction,
// removed again at the end together with the viewers started from them.
class CUnpackWatch {
 public:
  // Viewers are ended before the folders are deleted, because a running program's file cannot be
  // deleted on Windows.
  ~CUnpackWatch() {
    CloseViewers();
    for (const std::wstring& folder : NewFolders()) DeleteFolderTree(folder);
  }
  std::vector<std::wstring> NewFolders() const {
    std::vector<std::wstring> fresh;
    for (const std::wstring& folder : TempFolders()) {
      if (!before_.count(folder)) fresh.push_back(folder);
    }
    return fresh;
  }

 private:
  // Taken at construction, so only folders made afterwards count as new.
  std::set<std::wstring> before_ = TempFolders();
};

class Agreement : public testing::Test {
 protected:
  // Ends viewers left by earlier runs, so window counts start from zero.
  void SetUp() override { CloseViewers(); }
  void TearDown() override { CloseViewers(); }
};

TEST_F(Agreement, EachOpeningUnpacksItsOwnFolderAndStartsAViewer) {
  CUnpackWatch watch;
  ASSERT_TRUE(OpenAgreement(AgreementKind::kLicence));
  ASSERT_TRUE(OpenAgreement(AgreementKind::kLicence));
  ASSERT_TRUE(OpenAgreement(AgreementKind::kPrivacy));
  const std::vector<std::wstring> folders = watch.NewFolders();
  // Each opening unpacks its own folder, so three openings give three folders, even the two for
  // the same text.
  ASSERT_EQ(folders.size(), 3u);
  size_t licences = 0;
  for (const std::wstring& folder : folders) {
    EXPECT_TRUE(FileExists(folder + L"\\AgreementViewer.exe")) << folder;
    licences += FileExists(folder + L"\\licence.rtf");
  }
  // Only the two licence openings carry licence.rtf; the privacy opening carries another file.
  EXPECT_EQ(licences, 2u);
  ASSERT_TRUE(testwait::Until([] { return VisibleViewers() == 3; }, kViewerWaitMs));
  std::vector<std::wstring> titles;
  for (HWND window : ViewerWindows()) titles.push_back(TitleOf(window));
  // Both sides are sorted, so the order EnumWindows gives does not matter.
  std::sort(titles.begin(), titles.end());
  std::vector<std::wstring> expected = {L"软件许可协议", L"软件许可协议", L"隐私政策"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(titles, expected);
}

// A module without the texts opens nothing; one whose viewer is not the
// maker's starts nothing and leaves no folder behind.
TEST_F(Agreement, MissingTextOrUntrustedViewerOpensNothing) {
  testfiles::CTempFolder temp;
  const std::wstring marker = temp.File(L"ran.txt");
  CScopedEnvironment markerVariable(L"ORV_DOUBLE_MARKER", marker);
  // Loaded as a data file only, so its resources can be read without running any of its code.
  CModule unsigned_(LoadLibraryExW(testfiles::Beside(L"agreement_unsigned.dll").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(unsigned_.Valid());
  CUnpackWatch watch;
  EXPECT_FALSE(OpenAgreementFrom(unsigned_.Get(), AgreementKind::kPrivacy));  // no text 327
  EXPECT_FALSE(OpenAgreementFrom(unsigned_.Get(), AgreementKind::kLicence));  // unsigned viewer
  // A system module has no agreement texts at all.
  EXPECT_FALSE(OpenAgreementFrom(GetModuleHandleW(L"kernel32.dll"), AgreementKind::kLicence));
  EXPECT_TRUE(watch.NewFolders().empty());
  // Gives a viewer time to start before checking it never ran and wrote the marker.
  testwait::Quiet(500);
  EXPECT_FALSE(FileExists(marker));
}

// The viewer on its own: what it refuses to show, and a window with the
// title for an RTF file.
TEST_F(Agreement, ViewerShowsRtfAndRefusesEverythingElse) {
  const std::wstring viewer = testfiles::Beside(L"..\\..\\components\\agreement_viewer\\AgreementViewer.exe");
  testfiles::CTempFolder temp;
  testfiles::Write(temp.File(L"plain.txt"), {'h', 'i'});
  // Just over 4 MiB of blanks behind an RTF header, so it differs from small.rtf mainly in size.
  testfiles::Bytes big(4 * 1024 * 1024 + 1, ' ');
  // Copies the seven characters of the header without the string's closing zero.
  std::copy_n("{\\rtf1 ", 7, big.begin());
  testfiles::Write(temp.File(L"big.rtf"), big);
  const std::string small = "{\\rtf1\\ansi \\u36719?\\u20214? text\\par}";
  testfiles::Write(temp.File(L"small.rtf"), testfiles::Bytes(small.begin(), small.end()));
  struct Case {
    std::wstring parameters;
    DWORD exitCode;
  };
  // No /Content ends with 2, even with a title; a /Content file that is missing, plain text or too
  // big ends with 3.
  const Case cases[] = {
      {L"", 2},
      {L"/Title=\"x\"", 2},
      {L"/Content=\"" + temp.File(L"missing.rtf") + L"\"", 3},
      {L"/Content=\"" + temp.File(L"plain.txt") + L"\"", 3},
      {L"/Content=\"" + temp.File(L"big.rtf") + L"\"", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parameters.begin(), c.parameters.end()));
    SHELLEXECUTEINFOW info = {sizeof(info)};
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = viewer.c_str();
    info.lpParameters = c.parameters.c_str();
    ASSERT_TRUE(ShellExecuteExW(&info));
    CHandle process(info.hProcess);
    ASSERT_EQ(WaitForSingleObject(process.Get(), kViewerWaitMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, c.exitCode);
  }
  // A valid RTF file with a title that mixes scripts must bring up one window with that exact
  // title.
  const std::wstring parameters = L"/Content=\"" + temp.File(L"small.rtf") + L"\" /Title=\"标题 title\"";
  SHELLEXECUTEINFOW info = {sizeof(info)};
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = viewer.c_str();
  info.lpParameters = parameters.c_str();
  ASSERT_TRUE(ShellExecuteExW(&info));
  CHandle process(info.hProcess);
  ASSERT_TRUE(testwait::Until([] { return VisibleViewers() == 1; }, kViewerWaitMs));
  EXPECT_EQ(TitleOf(ViewerWindows()[0]), L"标题 title");
  // Closing by the window must end the viewer with exit code 0; code starts at 1 so a failed read
  // cannot pass.
  PostMessageW(ViewerWindows()[0], WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.Get(), kViewerWaitMs), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.Get(), &code);
  EXPECT_EQ(code, 0u);
}

TEST(AgreementViewerParameters, QuotedContentAndTitle) {
  // Both values are quoted so blanks in the path and the title stay within one switch.
  EXPECT_EQ(AgreementViewerParameters(L"C:\\a b\\licence.rtf", L"软件许可协议"),
            L"/Content=\"C:\\a b\\licence.rtf\" /Title=\"软件许可协议\"");
}

// The help page is opened only when it answers; the test never lets it
// answer, so no browser is started.
TEST(HelpPage, UnansweredPageIsNotOpened) {
  // The help address in the resource table must match the endpoint constant the simulator is
  // faulted on below.
  EXPECT_EQ(LoadResourceString(kStrHelpUrl), endpoints::kHelpUrl);
  ASSERT_TRUE(simulator::Reset());
  const std::wstring help = endpoints::kHelpUrl;
  const std::wstring path = help.substr(help.find(L'/', help.find(L"//") + 2));
  // The simulator answers this path with 404, so the page is taken as unanswered.
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=" + path + L"&fault=status&code=404"), "");
  EXPECT_FALSE(OpenHelpPage());
}

}  // namespace
