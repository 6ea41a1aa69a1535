// A copy of the installer in a "Downloads" folder, and the components it
// unpacks, with system libraries planted beside them. Wine prefers its own
// system libraries; the test run asks it to prefer libraries found beside the
// program or library (native first) for these names, as Windows does for any
// library that is not a known DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"

namespace {

// The libraries the installer once imported statically. Not planted: Wine's
// own user32 imports version.dll, its comctl32 imports imm32.dll and its
// ws2_32 delay-loads iphlpapi.dll, by bare name, which would bring a planted
// copy in whatever the installer does (on Windows these are known DLLs or are
// looked for in the system folder once the installer has restricted the
// search).
const wchar_t* const kPlanted[] = {L"wininet", L"urlmon", L"userenv",
                                   L"comctl32", L"psapi", L"ws2_32"};

std::wstring BuildFolder() { return testfiles::Beside(L".."); }

// Wine reads its library overrides from the environment the test run
// started with (ORV_WINE_DLL_OVERRIDES, set by CTest): children inherit it.
DWORD RunWithMarks(const std::wstring& program, const std::wstring& arguments,
                   const std::wstring& marks) {
  CScopedEnvironment marksVariable(L"ORV_PLANTED_MARKS", marks);
  return childprocess::Run(L"\"" + program + L"\" " + arguments, 60000);
}

std::vector<std::wstring> Marks(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*.loaded").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName); while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

void Plant(const testfiles::CTempFolder& folder, const std::vector<std::wstring>& names) {
  const std::wstring planted = testfiles::Beside(L"planted_library.dll");
  for (const std::wstring& name : names) {
    ASSERT_TRUE(CopyFileW(planted.c_str(), folder.File(name).c_str(), FALSE)) << name.c_str();
  }
}

void ClearMarks(const testfiles::CTempFolder& marks) {
  for (const std::wstring& mark : Marks(marks.Path())) DeleteFileW(marks.File(mark).c_str());
}

TEST(DllPlanting, LibrariesPlantedBesideTheInstallerAreNeverLoaded) {
  testfiles::CTempFolder marks;
  const std::wstring planted = testfiles::Beside(L"planted_library.dll");

  // A planted library really loads when a program imports it statically.
  testfiles::CTempFolder other;
  const std::wstring probe = other.File(L"probe.exe");
  ASSERT_TRUE(CopyFileW(testfiles::Beside(L"static_version_import.exe").c_str(), probe.c_str(),
                        FALSE));
  ASSERT_TRUE(CopyFileW(planted.c_str(), other.File(L"version.dll").c_str(), FALSE));
  RunWithMarks(probe, L"", marks.Path());
  ASSERT_EQ(Marks(marks.Path()), std::vector<std::wstring>{L"version.dll.loaded"})
      << "the test run must prefer libraries beside a program (ORV_WINE_DLL_OVERRIDES)";
  DeleteFileW(marks.File(L"version.dll.loaded").c_str());

  testfiles::CTempFolder downloads;
  const std::wstring installer = downloads.File(L"OrvEntInstaller.exe");
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"\\" ORV_INSTALLER_EXE_NAME).c_str(),
                        installer.c_str(), FALSE));
  for (const wchar_t* name : kPlanted) {
    ASSERT_TRUE(CopyFileW(planted.c_str(), downloads.File(std::wstring(name) + L".dll").c_str(),
                          FALSE));
  }
  // A silent run goes through start-up, facts, statistics and the engine,
  // calling into every one of those libraries.
  EXPECT_EQ(RunWithMarks(installer, L"/S", marks.Path()), 1u);
  EXPECT_EQ(Marks(marks.Path()), std::vector<std::wstring>{});
}

// The installer unpacks its components into folders of its own and loads
// them by full path, their own folder searched for what they import: a
// library planted there under the name of a system library they use must
// never run, neither when the component loads nor when it first calls into
// that library. component_probe loads each one as the installer does and
// uses it until the library is bound.
TEST(DllPlanting, LibrariesPlantedBesideACarriedComponentAreNeverLoaded) {
  testfiles::CTempFolder marks;
  const std::wstring probe = testfiles::Beside(L"component_probe.exe");

  // Planted copies really load beside a library that imports them statically.
  {
    testfiles::CTempFolder unpacked;
    const std::wstring library = unpacked.File(L"static_system_imports.dll");
    ASSERT_TRUE(CopyFileW(testfiles::Beside(L"static_system_imports.dll").c_str(),
                          library.c_str(), FALSE));
    Plant(unpacked, {L"crypt32.dll", L"wininet.dll", L"ws2_32.dll"});
    RunWithMarks(probe, L"load \"" + library + L"\"", marks.Path());
    ASSERT_EQ(Marks(marks.Path()), (std::vector<std::wstring>{L"crypt32.dll.loaded",
                                                              L"wininet.dll.loaded",
                                                              L"ws2_32.dll.loaded"}))
        << "the test run must prefer libraries beside a library (ORV_WINE_DLL_OVERRIDES)";
    ClearMarks(marks);
  }

  struct Case {
    const wchar_t* folder;  // the component's, below the build folder
    const wchar_t* name;
    const wchar_t* mode;
    std::vector<std::wstring> planted;
    std::wstring address;
  };
  const Case cases[] = {
      {L"components\\netbase", L"OrvNetBase.dll", L"network", {L"crypt32.dll", L"ws2_32.dll"},
       simulator::HttpsBase() + L"/help/"},
      {L"components\\p2sp", L"OrvP2SP.dll", L"engine", {L"wininet.dll"},
       simulator::HttpBase() + L"/help/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
    testfiles::CTempFolder unpacked;
    const std::wstring component = unpacked.File(c.name);
    const std::wstring built = BuildFolder() + L"\\" + c.folder + L"\\" + c.name;
    ASSERT_TRUE(CopyFileW(built.c_str(), component.c_str(), FALSE));
    Plant(unpacked, c.planted);
    std::wstring arguments = std::wstring(c.mode) + L" \"" + component + L"\" " + c.address;
    // The engine saves what it fetched.
    if (std::wstring(c.mode) == L"engine") arguments += L" \"" + unpacked.File(L"help.html") + L"\"";
    EXPECT_EQ(RunWithMarks(probe, arguments, marks.Path()), 0u) << "loaded and used";
    EXPECT_EQ(Marks(marks.Path()), std::vector<std::wstring>{});
    ClearMarks(marks);
  }
}

}  // namespace
