/*
 * Holds the shared expectations for client setup runs: the report texts of a successful run, and
 * checks of what an install leaves behind. ExpectClientInstalled compares each of the four client
 * files byte for byte with the signed copy of the same name, checks the program's maker signature,
 * and checks both App Paths values against the folder. ExpectClientAbsent requires that none of
 * those files or values exist.
 */
#include "tests/client_setup/SetupScene.h"

#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "trust/FileSignature.h"

namespace {

const wchar_t* const kClientFiles[] = {L"Orvsafe.exe", L"Orvver.dll", L"OrvCommon.dll",
                                       L"OrvBase.dll"};

}  // namespace

// Six progress reports from 0 to 100 percent in steps of 20, then two reports without data.
std::vector<std::string> SuccessReports() {
  return {"copydata 0x0E15 0",  "copydata 0x0E15 20",  "copydata 0x0E15 40", "copydata 0x0E15 60",
          "copydata 0x0E15 80", "copydata 0x0E15 100", "copydata 0x0E16",    "copydata 0x0E17"};
}

void ExpectClientInstalled(const std::wstring& folder) {
  for (const wchar_t* name : kClientFiles) {
    const std::wstring path = folder + L"\\" + name;
    // A missing file ends the check at once, before its content is read.
    ASSERT_TRUE(FileExists(path)) << "missing " << testing::PrintToString(std::wstring(name));
    EXPECT_EQ(testfiles::Read(path), testfiles::Read(SignedDoublePath(name)))
        << testing::PrintToString(std::wstring(name));
  }
  EXPECT_TRUE(IsFileSignedByMaker(folder + L"\\Orvsafe.exe"));
  // "Path" must hold the folder and the default value must hold the program inside it, e.g.
  // "C:\Orv" and "C:\Orv\Orvsafe.exe".
  EXPECT_EQ(ReadClientAppPath(L"Path"), folder);
  EXPECT_EQ(ReadClientAppPath(L""), folder + L"\\Orvsafe.exe");
}

void ExpectClientAbsent(const std::wstring& folder) {
  for (const wchar_t* name : kClientFiles) {
    EXPECT_FALSE(FileExists(folder + L"\\" + name)) << testing::PrintToString(std::wstring(name));
  }
  EXPECT_EQ(ReadClientAppPath(L"Path"), std::nullopt);
  EXPECT_EQ(ReadClientAppPath(L""), std::nullopt);
}
