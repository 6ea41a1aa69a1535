/*
 * These tests check what a second process of the same user can do while the carried cabinet and
 * the skin are unpacked. Intrude starts a helper program on the scratch folder and reads back one
 * Win32 error per attempt it made. The first test hands Intrude to UnpackBytesInto as the
 * ScratchWritten callback, then checks that every attempt failed and that the real cabinet's files
 * still came out. The other tests plant a folder link at the skin folder's fixed name, and check
 * that both unpack routes leave a private folder.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "common/FileLinks.h"
#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "common/WorkRoot.h"
#include "common/Handle.h"
#include "cabinet/ResourceUnpacker.h"
#include "skin/SkinUnpack.h"
#include "tests/support/FolderLink.h"
#include "tests/support/FolderSecurity.h"
#include "tests/support/TestFiles.h"

// What another process of the same user can prepare or attempt while the
// carried components are unpacked.
namespace {

constexpr wchar_t kSkinFolderName[] = L"{A44B7723-4283-41b8-B9C0-6B1983C61382}.tmp";

// Turns the file's bytes into a std::string, so a failed comparison prints readable text.
std::string Text(const std::wstring& path) {
  const testfiles::Bytes bytes = testfiles::Read(path);
  return std::string(bytes.begin(), bytes.end());
}

// Runs scratch_intruder.exe against |scratch| and answers its outcome per
// attempt (Win32 error, 0 for success).
std::map<std::string, unsigned long> Intrude(const std::wstring& scratch) {
  // The outcome file goes in its own temporary folder, apart from the scratch folder under attack.
  testfiles::CTempFolder results;
  const std::wstring resultFile = results.File(L"outcome.txt");
  // Each of the three paths is quoted, so blanks in the temp or build paths do not split the
  // arguments.
  std::wstring commandLine = L"\"" + testfiles::Beside(L"scratch_intruder.exe") + L"\" \"" +
                             scratch + L"\" \"" + testfiles::Beside(L"intruder.cab") + L"\" \"" +
                             resultFile + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  std::map<std::string, unsigned long> outcome;
  // CreateProcessW may write into the command line buffer, so it gets the string's own storage and
  // not a literal.
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return outcome;
  }
  // Both handles are owned here, so they are closed on every return below.
  CHandle thread(process.hThread);
  CHandle handle(process.hProcess);
  // After 20 seconds without an exit, the map comes back empty and the caller's size check fails.
  if (WaitForSingleObject(handle.Get(), 20000) != WAIT_OBJECT_0) return outcome;
  FILE* file = _wfopen(resultFile.c_str(), L"r");
  if (!file) return outcome;
  char name[32];
  unsigned long error = 0;
  while (fscanf(file, "%31s %lu", name, &error) == 2) outcome[name] = error;
  fclose(file);
  return outcome;
}

TEST(UnpackSafety, AnotherProcessCannotReplaceTheScratchCabinetBeforeItIsExtracted) {
  ResourceBytes bytes;
  ASSERT_TRUE(LoadResourceBytes(nullptr, L"TESTCAB", 501, &bytes));
  testfiles::CTempFolder scratch, target;
  std::map<std::string, unsigned long> outcome;
  // The lambda captures outcome by reference, so whatever path UnpackBytesInto passes to it is
  // what the helper attacks.
  const ScratchWritten intrude = [&outcome](const std::wstring& path) { outcome = Intrude(path); };
  ASSERT_TRUE(UnpackBytesInto(bytes, target.File(L"into"), scratch.Path(), intrude));

  // Four attempts are expected; each must have failed with a sharing violation or access denied,
  // and the extracted texts then show that the genuine cabinet was the one read.
  ASSERT_EQ(outcome.size(), 4u);
  for (const auto& attempt : outcome) {
    SCOPED_TRACE(attempt.first);
    EXPECT_TRUE(attempt.second == ERROR_SHARING_VIOLATION || attempt.second == ERROR_ACCESS_DENIED)
        << attempt.second;
  }
  EXPECT_EQ(Text(target.File(L"into\\a.txt")), "alpha\n");
  EXPECT_EQ(Text(target.File(L"into\\sub\\dir\\b.txt")), "beta in a sub-folder\n");
}

// Nobody but the administrators can plant a link in the work root; should
// one stand at the skin folder's fixed name all the same, it is never
// followed.
TEST(UnpackSafety, ALinkAtTheSkinFolderIsNeverFollowed) {
  // The old folder is removed first so that the link can be created at exactly this name.
  const std::wstring fixed = WorkFolder() + kSkinFolderName;
  DeleteFolderTree(fixed);
  testfiles::CTempFolder victim;
  testfiles::Write(victim.File(L"keep.txt"), {'k'});
  CFolderLink link(fixed, victim.Path());
  ASSERT_TRUE(link.Made());

  const std::wstring folder = UnpackSkin();
  // The victim's own file must survive, and no skin file may appear through the link.
  EXPECT_TRUE(FileExists(victim.File(L"keep.txt")));
  EXPECT_FALSE(FileExists(victim.File(L"sites.dll")));
  // Where the link cannot be removed (Wine) the unpack fails instead.
  if (!RunningUnderWine()) {
    EXPECT_EQ(folder, fixed);
    EXPECT_TRUE(FileExists(folder + L"\\sites.dll"));
  }
}

// Both unpack routes must yield a private folder; the fresh-folder route answers an empty path on
// failure, which the empty-path assertion catches.
TEST(UnpackSafety, UnpackFoldersArePrivate) {
  struct Case {
    const char* name;
    std::function<std::wstring()> unpack;
  };
  const Case cases[] = {
      {"fresh folder",
       [] {
         std::wstring folder;
         return UnpackResourceToFreshFolder(nullptr, L"TESTCAB", 501, &folder) ? folder : L"";
       }},
      {"skin folder", [] { return UnpackSkin(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring folder = c.unpack();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(IsPrivateFolder(folder));
    // Each folder is deleted after its case, so later cases and runs start without it.
    DeleteFolderTree(folder);
  }
}

}  // namespace
