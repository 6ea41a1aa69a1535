// A file the installer has verified cannot be swapped by another process of
// the same user before the installer loads, starts or reads it. The test
// steps into that moment and has a second process try every way of swapping.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/FileHold.h"
#include "common/Handle.h"
#include "engine/ConfigurationStage.h"
#include "config/Product.h"
#include "trust/TrustedFile.h"
#include "engine/InstallTask.h"
#include "engine/SetupLaunch.h"
#include "tests/support/ClientFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingStatistics.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"

namespace {

// What the second process swaps in, and what it managed (bits of
// file_replacer.exe's exit code); -1 while the moment never came.
std::wstring gReplacement;
int gSwapped = -1;

// Starts file_replacer.exe from the folder above the test binary, with the target and replacement
// each in quotes so paths with blanks stay one argument each, and passes a 30000 ms limit to the
// run; the exit code is narrowed to int, so 0 means no way of swapping worked.
int RunReplacer(const std::wstring& target, const std::wstring& replacement) {
  return static_cast<int>(childprocess::Run(L"\"" + testfiles::Beside(L"..\\file_replacer.exe") +
                                                L"\" \"" + target + L"\" \"" + replacement + L"\"",
                                            30000));
}

// The use hook handed to CFileHold: it runs the replacer and stores its result from inside the
// hook call, so gSwapped holds the outcome for the file the hold was about to use.
void SwapNow(const std::wstring& path) { gSwapped = RunReplacer(path, gReplacement); }

class FileHoldTest : public testing::Test {
 protected:
  // Every test starts from -1 again, so a 0 left by an earlier test cannot make a later
  // EXPECT_EQ(gSwapped, 0) pass when the hook never ran.
  void SetUp() override { gSwapped = -1; }

  // Works on a private copy in the test's temporary folder, so a swap that did succeed can never
  // damage the shared doubles.
  std::wstring Copy(const std::wstring& from, const wchar_t* name) {
    const std::wstring to = temp_.File(name);
    EXPECT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE));
    return to;
  }

  // Declared before temp_, so the hook is put back only after temp_ has been destroyed, in reverse
  // order of declaration.
  CScopedOverride<CFileHold::UseHook> hook_{CFileHold::SetUseHookForTesting, SwapNow};
  testfiles::CTempFolder temp_;
};

// Fixtures that come with the registered client doubles, under "signed" and "unsigned".
std::wstring Double(const wchar_t* relative) {
  return CClientFolder::DoublesFolder() + L"\\" + relative;
}

TEST_F(FileHoldTest, LoadedLibraryIsTheOneVerified) {
  const std::wstring library = Copy(Double(L"signed\\Orvver.dll"), L"Orvver.dll");
  gReplacement = Double(L"unsigned\\AdvToolsEx.dll");
  HMODULE module = LoadTrustedLibrary(library);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(gSwapped, 0) << "ways that swapped the file (bits)";
  EXPECT_NE(GetProcAddress(module, "GetOrvSafeVersion"), nullptr);
  FreeLibrary(module);
  // Checks the copy on disk as well, so a file swapped after the load but before this read is
  // still caught.
  EXPECT_EQ(testfiles::Read(library), testfiles::Read(Double(L"signed\\Orvver.dll")));
}

TEST_F(FileHoldTest, StartedProgramIsTheOneVerified) {
  const std::wstring program = Copy(Double(L"signed\\Purgex.exe"), L"Purgex.exe");
  gReplacement = Double(L"unsigned\\Purgex.exe");
  EXPECT_TRUE(RunTrusted(program, L""));
  EXPECT_EQ(gSwapped, 0) << "ways that swapped the file (bits)";
  EXPECT_EQ(testfiles::Read(program), testfiles::Read(Double(L"signed\\Purgex.exe")));
}

TEST_F(FileHoldTest, SetupStaysAsCheckedFromVerificationToStart) {
  const std::wstring setup = Copy(Double(L"signed\\Purgex.exe"), L"setup.exe");
  gReplacement = Double(L"unsigned\\Purgex.exe");
  // One hold is passed both to VerifySetup and to LaunchAndWatchSetup, so the file stays held from
  // the signature check until the start.
  CFileHold hold;
  ASSERT_EQ(CInstallTask::VerifySetup(setup, L"", &hold), CInstallTask::Verify::kGood);
  SetupWatchSettings quick;
  // Short poll and appear limits, with a first-aid offer that does nothing, keep the watch from
  // holding the test for its 10 s default.
  quick.pollMs = 10;
  quick.appearLimitMs = 10;
  quick.offerFirstAid = [] {};
  EXPECT_TRUE(LaunchAndWatchSetup(setup, L"", quick, &hold));
  EXPECT_EQ(gSwapped, 0) << "ways that swapped the file (bits)";
  EXPECT_FALSE(hold.Valid());  // released once the setup runs
  EXPECT_EQ(testfiles::Read(setup), testfiles::Read(Double(L"signed\\Purgex.exe")));
}

TEST_F(FileHoldTest, DescriptorReadIsTheOneVerified) {
  const std::wstring forged = temp_.File(L"forged.ini");
  const char kForged[] = "[OrvInstaller]\r\nProduct=Forged\r\n";
  // Subtracting 1 from sizeof leaves out the array's closing zero, so the file holds only the
  // text.
  testfiles::Write(forged, testfiles::Bytes(kForged, kForged + sizeof(kForged) - 1));
  gReplacement = forged;
  CProduct product;
  CRecordingStatistics statistics;
  CConfigurationStage stage(product, statistics, [](const std::wstring&) {});
  const std::wstring save = CConfigurationStage::MakeSavePath();
  ASSERT_TRUE(CopyFileW(testfiles::Beside(L"fixtures\\config_signed.cab").c_str(), save.c_str(),
                        FALSE));
  EXPECT_TRUE(stage.OnDownloaded(save, 1));
  EXPECT_EQ(gSwapped, 0) << "ways that swapped the file (bits)";
  // "OrvEnt" comes from the signed cab; "Forged" here would mean the swapped descriptor had been
  // read.
  EXPECT_EQ(product.Product, L"OrvEnt");
}

// A writer that shares read and write stays open, so the hold cannot be taken and the maker-signed
// load gives nullptr as well.
TEST(FileHold, FileOpenForWritingElsewhereIsNotHeld) {
  testfiles::CTempFolder temp;
  const std::wstring library = temp.File(L"Orvver.dll");
  ASSERT_TRUE(CopyFileW(Double(L"signed\\Orvver.dll").c_str(), library.c_str(), FALSE));
  CHandle writer(CreateFileW(library.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(writer.Valid());
  CFileHold hold;
  EXPECT_FALSE(hold.Open(library));
  EXPECT_EQ(LoadMakerSignedLibrary(library), nullptr);
}

}  // namespace
