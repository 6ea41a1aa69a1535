// The temporary-folder check and its repair, driven through a fake system;
// the real system's parts are exercised without touching this process's
// TEMP or the user's environment key.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/Registry.h"
#include "startup/EnvironmentChecks.h"
#include "resources/StringTable.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"

namespace {

// Keeps TMP as a string and the existing folders as a set, and lets each write be made to fail. It
// also records the buffer sizes read, the folders created and the TMP stored, so tests can check
// every side effect.
class CFakeTempSystem : public ITempFolderSystem {
 public:
  std::wstring tmp;
  std::set<std::wstring> folders;
  bool versionKnown = true;
  OsVersion version{6, 1};
  std::wstring profile = L"C:\\users\\u";
  std::wstring roaming = L"C:\\users\\u\\AppData\\Roaming";
  bool setTmpWorks = true;
  bool storeWorks = true;
  bool createWorks = true;
  std::wstring stored;
  std::vector<std::wstring> created;
  std::vector<unsigned> reads;

  // A TMP must be shorter than bufferChars to be returned, leaving room for the terminator.
  // Otherwise it reads as empty, as the real system does with a short buffer.
  std::wstring ReadTempFolder(unsigned bufferChars) override {
    reads.push_back(bufferChars);
    return tmp.size() < bufferChars ? tmp : std::wstring();
  }
  bool FolderExists(const std::wstring& path) override { return folders.count(path) != 0; }
  // The attempt is recorded even when creation fails, so created lists every path tried.
  bool CreateFolder(const std::wstring& path) override {
    created.push_back(path);
    if (createWorks) folders.insert(path);
    return createWorks;
  }
  // When the version is unknown, *out is left untouched.
  bool TrueVersion(OsVersion* out) override {
    if (versionKnown) *out = version;
    return versionKnown;
  }
  std::wstring ProfileFolder() override { return profile; }
  std::wstring RoamingAppDataFolder() override { return roaming; }
  // A successful set changes what the next ReadTempFolder returns, as it does on the real system.
  bool SetProcessTmp(const std::wstring& folder) override {
    if (setTmpWorks) tmp = folder;
    return setTmpWorks;
  }
  bool StoreUserTmp(const std::wstring& folder) override {
    if (storeWorks) stored = folder;
    return storeWorks;
  }
};

class CFakeMessages : public IStartupMessages {
 public:
  int answer = kBoxOk;
  std::vector<unsigned> shown;
  // ShowMessage always answers OK; only ShowConfirm returns the configured answer.
  int ShowMessage(unsigned stringId) override {
    shown.push_back(stringId);
    return kBoxOk;
  }
  int ShowConfirm(unsigned stringId) override {
    shown.push_back(stringId);
    return answer;
  }
};

// This folder exists only when a case adds it to folders. The trailing backslash matches the form
// ReadTempFolder returns.
const std::wstring kMissing = L"C:\\gone\\Temp\\";
// The Windows 7 default: the fake roaming folder followed by Local\Temp.
const std::wstring kWin7Temp = L"C:\\users\\u\\AppData\\Roaming\\Local\\Temp";

// Each row pairs a starting state (folder present, answer, version, whether storing and creating
// work) with the expected result and side effects.
struct CheckCase {
  const char* label;
  bool present;
  int answer;
  OsVersion version;
  bool storeWorks;
  bool createWorks;
  bool expected;
  std::vector<unsigned> messages;
  std::wstring tmpAfter;   // the process TMP afterwards
  std::wstring storedTmp;  // what the user's environment received
  std::vector<std::wstring> created;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class TempFolderCheck : public testing::TestWithParam<CheckCase> {};

// Every row starts with TMP at kMissing, and the folder exists only when present is set.
TEST_P(TempFolderCheck, Branches) {
  const CheckCase& c = GetParam();
  CFakeTempSystem system;
  system.tmp = kMissing;
  if (c.present) system.folders.insert(kMissing);
  system.version = c.version;
  system.storeWorks = c.storeWorks;
  system.createWorks = c.createWorks;
  CFakeMessages messages;
  messages.answer = c.answer;

  EXPECT_EQ(CheckTempFolder(system, messages), c.expected);
  EXPECT_EQ(messages.shown, c.messages);
  EXPECT_EQ(system.tmp, c.tmpAfter);
  EXPECT_EQ(system.stored, c.storedTmp);
  EXPECT_EQ(system.created, c.created);
}

const std::vector<unsigned> kNone;
const std::vector<unsigned> kAsked = {kStrTempFolderRepairAsk};
const std::vector<unsigned> kDeclined = {kStrTempFolderRepairAsk, kStrTempFolderNotRepaired};
const std::vector<unsigned> kFailed = {kStrTempFolderRepairAsk, kStrTempFolderRepairFailed};

// The rows show the repair order: set the process TMP, store the user TMP, then create the folder.
// StoringFails therefore changes the process TMP but stores and creates nothing, while
// CreatingFails has already stored. Cancel and closing both show the not-repaired message and
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TempFolderCheck,
    testing::Values(
        CheckCase{"Present", true, kBoxOk, {6, 1}, true, true, true, kNone, kMissing, L"", {}},
        CheckCase{"RepairedOnWindows7", false, kBoxOk, {6, 1}, true, true, true, kAsked,
                  kWin7Temp, kWin7Temp, {kWin7Temp}},
        CheckCase{"RepairedOnWindows10", false, kBoxOk, {10, 0}, true, true, true, kAsked,
                  L"C:\\Temp", L"C:\\Temp", {L"C:\\Temp"}},
        CheckCase{"RepairedOnXp", false, kBoxOk, {5, 1}, true, true, true, kAsked,
                  L"C:\\users\\u\\Local Settings\\Temp", L"C:\\users\\u\\Local Settings\\Temp",
                  {L"C:\\users\\u\\Local Settings\\Temp"}},
        CheckCase{"DeclinedWithCancel", false, kBoxCancel, {6, 1}, true, true, false,
                  kDeclined, kMissing, L"", {}},
        CheckCase{"DeclinedByClosing", false, kBoxClosed, {6, 1}, true, true, false,
                  kDeclined, kMissing, L"", {}},
        CheckCase{"StoringFails", false, kBoxOk, {6, 1}, false, true, false, kFailed,
                  kWin7Temp, L"", {}},
        // The user's environment keeps the new TMP even though the folder
        // could not be made.
        CheckCase{"CreatingFails", false, kBoxOk, {6, 1}, true, false, false, kFailed,
                  kWin7Temp, kWin7Temp, {kWin7Temp}}),
    [](const testing::TestParamInfo<CheckCase>& p) { return p.param.label; });

// On version 5.1 the default depends on the profile, and an empty profile gives an empty default.
// The repair then fails with the failure message before touching TMP or the stored value.
TEST(TempFolderRepair, UnknownProfileFailsBeforeChangingAnything) {
  CFakeTempSystem system;
  system.tmp = kMissing;
  system.version = {5, 1};
  system.profile.clear();
  CFakeMessages messages;
  EXPECT_FALSE(CheckTempFolder(system, messages));
  EXPECT_EQ(messages.shown, kFailed);
  EXPECT_EQ(system.tmp, kMissing);
  EXPECT_TRUE(system.stored.empty());
}

// The process TMP is set first; when that fails, StoreUserTmp is never reached.
TEST(TempFolderRepair, SettingProcessTmpFailsBeforeTheRegistry) {
  CFakeTempSystem system;
  system.tmp = kMissing;
  system.setTmpWorks = false;
  EXPECT_FALSE(SetTmpToDefault(system));
  EXPECT_TRUE(system.stored.empty());
}

// An unknown version falls back to C:\Temp.
TEST(TempFolderRepair, UnknownVersionUsesCTemp) {
  CFakeTempSystem system;
  system.versionKnown = false;
  ASSERT_TRUE(SetTmpToDefault(system));
  EXPECT_EQ(system.tmp, L"C:\\Temp");
  EXPECT_EQ(system.stored, L"C:\\Temp");
}

// RepairTempFolder reports the path it chose, and skips creating it when the folder already
// exists.
TEST(TempFolderRepair, ExistingDefaultFolderIsNotCreatedAgain) {
  CFakeTempSystem system;
  system.tmp = kMissing;
  system.folders.insert(kWin7Temp);
  std::wstring path;
  ASSERT_TRUE(RepairTempFolder(system, &path));
  EXPECT_EQ(path, kWin7Temp);
  EXPECT_TRUE(system.created.empty());
}

// The check reads into 260 characters, the repair into 1024: a long
// existing folder is asked about but then kept as it is.
TEST(TempFolderRepair, LongExistingFolderIsKept) {
  CFakeTempSystem system;
  // "C:\" plus 300 x's plus "\" is 304 characters. That doesn't fit the check's 260, so the check
  // asks, but it fits the repair's 1024, so the repair sees the folder exists.
  system.tmp = L"C:\\" + std::wstring(300, L'x') + L"\\";
  system.folders.insert(system.tmp);
  const std::wstring before = system.tmp;
  CFakeMessages messages;
  EXPECT_TRUE(CheckTempFolder(system, messages));
  EXPECT_EQ(messages.shown, kAsked);
  EXPECT_EQ(system.tmp, before);
  EXPECT_TRUE(system.stored.empty());
  EXPECT_EQ(system.reads, (std::vector<unsigned>{260, 1024}));
}

struct DefaultCase {
  bool known;
  OsVersion version;
  std::wstring profile;
  std::wstring roaming;
  std::wstring expected;
};

// Unknown, 5.0 and 5.2 give C:\Temp. 5.1 gives profile\Local Settings\Temp, and 6.0 to 6.3 give
// roaming\Local\Temp. 6.4 and later give C:\Temp. An empty base folder yields empty only for a
// version that builds on it.
TEST(DefaultTmpFolder, ByVersion) {
  const std::wstring p = L"C:\\P", r = L"C:\\R";
  const DefaultCase cases[] = {
      {false, {}, p, r, L"C:\\Temp"},
      {true, {5, 0}, p, r, L"C:\\Temp"},
      {true, {5, 1}, p, r, L"C:\\P\\Local Settings\\Temp"},
      {true, {5, 1}, L"", r, L""},
      {true, {5, 2}, p, r, L"C:\\Temp"},
      {true, {6, 0}, p, r, L"C:\\R\\Local\\Temp"},
      {true, {6, 1}, p, r, L"C:\\R\\Local\\Temp"},
      {true, {6, 2}, p, r, L"C:\\R\\Local\\Temp"},
      {true, {6, 3}, p, r, L"C:\\R\\Local\\Temp"},
      {true, {6, 3}, p, L"", L""},
      {true, {6, 4}, p, r, L"C:\\Temp"},
      {true, {10, 0}, p, r, L"C:\\Temp"},
      {true, {10, 0}, L"", L"", L"C:\\Temp"},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.known << " " << c.version.major << "."
                                    << c.version.minor);
    // A null pointer means the version is unknown.
    EXPECT_EQ(DefaultTmpFolder(c.known ? &c.version : nullptr, c.profile, c.roaming),
              c.expected);
  }
}

TEST(EnvironmentChecks, WineIsNotWindows2000) { EXPECT_FALSE(IsWindows2000()); }

// ---- the real system, read-only or on scratch places ----

TEST(TempFolderSystem, ReadsTheExistingTempFolder) {
  CTempFolderSystem system;
  // The real read ends the path with a backslash, and a 3-character buffer yields empty.
  const std::wstring temp = system.ReadTempFolder(260);
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), L'\\');
  EXPECT_TRUE(system.FolderExists(temp));
  EXPECT_EQ(system.ReadTempFolder(1024), temp);
  EXPECT_EQ(system.ReadTempFolder(3), L"") << "a short buffer reads as unknown";
  EXPECT_FALSE(system.FolderExists(L""));
  EXPECT_FALSE(system.FolderExists(temp + L"no-such-folder"));
}

TEST(TempFolderSystem, FilesAreNotFolders) {
  testfiles::CTempFolder scratch;
  // FolderExists is true only for directories, so a file at the path answers false.
  testfiles::Write(scratch.File(L"f.txt"), {'x'});
  CTempFolderSystem system;
  EXPECT_FALSE(system.FolderExists(scratch.File(L"f.txt")));
  EXPECT_TRUE(system.FolderExists(scratch.Path()));
}

TEST(TempFolderSystem, CreatesMissingParents) {
  testfiles::CTempFolder scratch;
  CTempFolderSystem system;
  const std::wstring deep = scratch.File(L"a\\b\\c");
  // The intermediate folders a and b are created along the way.
  EXPECT_TRUE(system.CreateFolder(deep));
  EXPECT_TRUE(system.FolderExists(deep));
}

TEST(TempFolderSystem, VersionAndShellFolders) {
  CTempFolderSystem system;
  OsVersion version;
  ASSERT_TRUE(system.TrueVersion(&version));
  EXPECT_GE(version.major, 5u);
  for (const std::wstring& folder : {system.ProfileFolder(), system.RoamingAppDataFolder()}) {
    ASSERT_FALSE(folder.empty());
    // Unlike the temp path, these folders come without a trailing backslash.
    EXPECT_NE(folder.back(), L'\\');
    EXPECT_TRUE(system.FolderExists(folder));
  }
}

TEST(TempFolderSystem, ProcessTmpIsWhatTheNextReadSees) {
  // Restores TMP afterwards, so the process isn't left pointing at the scratch folder once it is
  // deleted.
  CScopedEnvironment restore(L"TMP");
  testfiles::CTempFolder scratch;
  CTempFolderSystem system;
  ASSERT_TRUE(system.SetProcessTmp(scratch.Path()));
  // The next read returns the folder just set, now with a trailing backslash.
  EXPECT_EQ(system.ReadTempFolder(1024), scratch.Path() + L"\\");
}

TEST(TempFolderSystem, StoresTmpAsExpandableText) {
  const std::wstring key = L"Software\\OrvGuardsTest\\Environment";
  // The constructor takes the key path under HKEY_CURRENT_USER, so the test writes to a scratch
  // key instead of the user's environment key.
  CTempFolderSystem missing(key + L"\\absent");
  EXPECT_FALSE(missing.StoreUserTmp(L"C:\\Temp")) << "the key is opened, never created";

  {
    CRegKey scratch;
    ASSERT_TRUE(scratch.Create(HKEY_CURRENT_USER, key));
  }
  CTempFolderSystem system(key);
  EXPECT_TRUE(system.StoreUserTmp(L"C:\\Temp"));
  std::wstring text;
  DWORD type = 0;
  EXPECT_TRUE(ReadRegText(HKEY_CURRENT_USER, key, L"TMP", 1024, &text, &type));
  EXPECT_EQ(text, L"C:\\Temp");
  // REG_EXPAND_SZ marks text that may hold environment variable references to be expanded when
  // read.
  EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  // Deletes the whole scratch tree, including the Environment subkey.
  SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\OrvGuardsTest");
}

TEST(TempFolderSystem, ThePresentTempFolderPassesSilently) {
  CFakeMessages messages;
  // This overload checks the real temp folder, and here it exists, so no message appears.
  EXPECT_TRUE(CheckTempFolder(messages));
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
