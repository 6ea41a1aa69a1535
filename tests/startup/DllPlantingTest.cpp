// A copy of the installer in a "Downloads" folder with system libraries
// planted beside it. Wine prefers its own system libraries; the test run asks
// it to prefer libraries found beside the program (native first) for these
// names, as Windows does for any library that is not a known DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedOverrides.h"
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
  return names;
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

}  // namespace
