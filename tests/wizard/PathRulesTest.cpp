/*
 * Runs CheckInstallPath, ValidateInstallPath, IsUsableInstallPath and IsBrowseSelectionAllowed
 * against CFakeInstallPathPlatform. The fake's log shows which drive questions each rule asked.
 * Check gathers the resulting code together with every help-link visibility change the rules
 * report. The folder helpers and the real platform are exercised on real temporary folders and
 * drive C:. The tests pin rule order: syntax and length are settled before any drive question, and
 * folders made to probe a deep path are removed afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "common/FileSystem.h"
#include "tests/support/RecordingStatistics.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/InstallPathFake.h"
#include "wizard/InstallFolderBrowser.h"
#include "wizard/InstallFolderChecks.h"
#include "wizard/InstallPathPlatform.h"
#include "wizard/InstallPathRules.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Code = InstallPathCode;

constexpr int64_t kRequiredMb = 2048;
// 2048 × 1,048,576 = 2,147,483,648 bytes; exactly this much is still too little.
constexpr uint64_t kRequiredBytes = kRequiredMb * 1048576ull;

// The rules on |path| against |platform|, with the help link's changes.
struct Checked {
  Code code;
  std::vector<bool> helpLink;
};

Checked Check(CFakeInstallPathPlatform& platform, const std::wstring& path) {
  // helpLink keeps each visibility flag the check passes to the callback, in call order.
  Checked checked{Code::kAcceptable, {}};
  checked.code = CheckInstallPath(platform, path, kRequiredMb,
                                  [&checked](bool visible) { checked.helpLink.push_back(visible); });
  return checked;
}

// ASSERT_TRUE here only returns from the helper; the calling test goes on after a failure.
void MakeFolder(const std::wstring& path) { ASSERT_TRUE(CreateFolderTree(path)) << "cannot make a folder"; }

TEST(InstallPathRules, SyntaxRulesInTheirOrder) {
  struct {
    const wchar_t* text;
    Code code;
  } const kCases[] = {
      {L"", Code::kEmpty},
      {L"  \t ", Code::kEmpty},
      {L"C:", Code::kUnusable},
      {L"C:abc", Code::kUnusable},
      {L"C:\\a:b", Code::kIllegalCharacter},
      {L"C:\\a|b", Code::kIllegalCharacter},
      {L"C:\\a\"b", Code::kIllegalCharacter},
      {L"C:\\a/b", Code::kIllegalCharacter},
      {L"C:\\a<b>", Code::kIllegalCharacter},
      {L"C:\\a?*", Code::kIllegalCharacter},
      {L"1\\abc", Code::kUnusable},
      {L"1\\a:c", Code::kIllegalCharacter},  // rule 5 before rule 6
      {L"C:/abc", Code::kUnusable},          // rule 4 before rule 5
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.code));
    CFakeInstallPathPlatform platform;
    EXPECT_EQ(c.code, Check(platform, c.text).code);
    EXPECT_THAT(platform.calls, IsEmpty());  // decided before any drive is asked
  }
}

TEST(InstallPathRules, MoreThan128CharactersIsTooLongBeforeAnyOtherRule) {
  CFakeInstallPathPlatform platform;
  // "C:\\" plus 126 letters makes 129 characters. That is too long even when the third character
  // is the illegal '|', while the 128-character prefix passes on to the drive-type rule.
  const std::wstring path129 = L"C:\\" + std::wstring(126, L'a');
  EXPECT_EQ(Code::kTooLong, Check(platform, path129).code);
  EXPECT_EQ(Code::kTooLong, Check(platform, L"C:|" + std::wstring(126, L'a')).code);
  platform.driveTypes[L'C'] = DRIVE_REMOTE;
  EXPECT_EQ(Code::kNotFixedDrive, Check(platform, path129.substr(0, 128)).code);
}

TEST(InstallPathRules, MessagesAreTheStringTableTexts) {
  struct {
    Code code;
    const wchar_t* message;
  } const kCases[] = {
      {Code::kAcceptable, L""},
      {Code::kUnusable, L"选择的目录不可用，请重新选择。"},
      {Code::kEmpty, L"请先指定目录"},
      {Code::kNoSpace, L"磁盘剩余空间不足,请选择其它磁盘进行安装"},
      {Code::kNotWritable, L"选择的目录没有写入权限，请重新选择。"},
      {Code::kIllegalCharacter, L"您选择的目录中包含非法字符，请重新选择"},
      {Code::kTooLong, L"文件目录长度过长"},
      {Code::kNotFixedDrive, L"仅能安装到本地磁盘上，请重新选择"},
      {Code::kHoldsClientFolder, L"所选目录包含Orvsafe文件夹，请重新选择目录安装"},
      {Code::kNotEmpty, L"所选目录下存在文件，请重新选择目录安装"},
      {Code::kBitLocker, L" 路径所在磁盘已被Bitlocker加密,请选择其他磁盘安装或"},
      {Code::kUsbDisk, L"仅能安装到本地磁盘上，请重新选择"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.message, InstallPathMessage(c.code)) << static_cast<int>(c.code);
  }
  // Pins the numeric values of the first and last refusal codes.
  EXPECT_EQ(1, static_cast<int>(Code::kUnusable));
  EXPECT_EQ(13, static_cast<int>(Code::kUsbDisk));
}

TEST(InstallPathRules, ValidateTrimsAndGivesTheMessage) {
  CFakeInstallPathPlatform platform;
  testfiles::CTempFolder temp;
  std::wstring message = L"untouched";
  // Leading spaces and a trailing tab are trimmed before checking. On success the message is left
  // as it was; on failure it receives the string-table text.
  EXPECT_TRUE(ValidateInstallPath(platform, L"  " + temp.Path() + L"\t", kRequiredMb, message));
  EXPECT_EQ(L"untouched", message);
  EXPECT_FALSE(ValidateInstallPath(platform, L" C:abc ", kRequiredMb, message));
  EXPECT_EQ(L"选择的目录不可用，请重新选择。", message);
}

TEST(InstallPathRules, DriveFactsDecideRulesSevenAndEight) {
  testfiles::CTempFolder temp;  // an empty folder on C:
  struct {
    const char* name;
    UINT type;
    bool bitLocker;
    bool usb;
    unsigned osMajor;
    wchar_t windowsDrive;
    Code code;
    std::vector<bool> helpLink;
    std::vector<std::wstring> asked;  // BitLocker and USB questions
  } const kCases[] = {
      {"not fixed", DRIVE_REMOVABLE, true, true, 6, L'W', Code::kNotFixedDrive, {}, {}},
      {"BitLocker", DRIVE_FIXED, true, true, 6, L'W', Code::kBitLocker, {true}, {L"bitlocker C"}},
      {"BitLocker on the Windows root", DRIVE_FIXED, true, true, 6, L'C', Code::kAcceptable, {false}, {}},
      {"BitLocker on Windows XP", DRIVE_FIXED, true, false, 5, L'W', Code::kAcceptable, {false}, {L"usb C"}},
      {"USB", DRIVE_FIXED, false, true, 10, L'W', Code::kUsbDisk, {false}, {L"bitlocker C", L"usb C"}},
      {"plain", DRIVE_FIXED, false, false, 6, L'W', Code::kAcceptable, {false}, {L"bitlocker C", L"usb C"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CRecordingStatistics statistics;
    // The recorder is installed for this pass only, so each case's statistics start empty; only
    // the BitLocker refusal records event 131.
    CScopedOverride<IInstallStatistics*> installed(InstallStatistics, &statistics);
    CFakeInstallPathPlatform platform;
    platform.driveTypes[L'C'] = c.type;
    if (c.bitLocker) platform.bitLocker.insert(L'C');
    if (c.usb) platform.usb.insert(L'C');
    platform.osMajor = c.osMajor;
    platform.windowsDrive = c.windowsDrive;
    const Checked checked = Check(platform, temp.Path());
    EXPECT_EQ(c.code, checked.code);
    EXPECT_EQ(c.helpLink, checked.helpLink);
    std::vector<std::wstring> asked;
    // Drive-type questions are dropped, leaving the BitLocker and USB questions in the order
    // asked.
    for (const auto& call : platform.calls) {
      if (call.rfind(L"type", 0) != 0) asked.push_back(call);
    }
    EXPECT_EQ(c.asked, asked);
    if (c.code == Code::kBitLocker) {
      EXPECT_THAT(statistics.Lines(), ElementsAre("event 131"));
    } else {
      EXPECT_THAT(statistics.Lines(), IsEmpty());
    }
  }
}

TEST(InstallPathRules, ADriveRootIsNotEmptyUnlessTheClientDriverRuns) {
  CFakeInstallPathPlatform platform;
  // The root of C: counts as not empty, but a running client driver skips the emptiness rule.
  EXPECT_EQ(Code::kNotEmpty, Check(platform, L"C:\\").code);
  platform.driverRunning = true;
  EXPECT_EQ(Code::kAcceptable, Check(platform, L"C:\\").code);
}

TEST(InstallPathRules, AnOrvSafeFolderIsRefusedOnlyWithAnOrvSafeSubFolder) {
  testfiles::CTempFolder temp;
  // "taken\\OrvSafe" holds an OrvSafe sub-folder. "free\\OrvSafe" holds only a file, and "free"
  // holds the OrvSafe folder.
  const std::wstring taken = temp.File(L"taken\\OrvSafe");
  MakeFolder(taken + L"\\OrvSafe");
  const std::wstring free = temp.File(L"free\\OrvSafe");
  MakeFolder(free);
  testfiles::Write(free + L"\\left.txt", {1, 2, 3});
  struct {
    std::wstring path;
    bool driverRunning;
    Code code;
  } const kCases[] = {
      {taken, false, Code::kHoldsClientFolder},
      {temp.File(L"taken\\orvsafe"), false, Code::kHoldsClientFolder},
      {taken, true, Code::kAcceptable},
      {free, false, Code::kAcceptable},  // not empty, but rule 9 does not ask
      {temp.File(L"free"), false, Code::kNotEmpty},
      {temp.File(L"free"), true, Code::kAcceptable},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.path.c_str() << " driver " << c.driverRunning);
    CFakeInstallPathPlatform platform;
    platform.driverRunning = c.driverRunning;
    EXPECT_EQ(c.code, Check(platform, c.path).code);
  }
}

TEST(InstallPathRules, ANewFolderThreeLevelsDeepIsAcceptedAndRemovedAgain) {
  testfiles::CTempFolder temp;
  CFakeInstallPathPlatform platform;
  // The missing levels are made to test the path, then removed up to "one", while the temporary
  // folder itself stays.
  EXPECT_EQ(Code::kAcceptable, Check(platform, temp.File(L"one\\two\\three")).code);
  EXPECT_FALSE(PathExists(temp.File(L"one")));
  EXPECT_TRUE(PathExists(temp.Path()));
}

TEST(InstallPathRules, FoldersMadeForTheTestGoAgainWhateverTheResult) {
  testfiles::CTempFolder temp;
  CFakeInstallPathPlatform platform;
  platform.availableBytes[L'C'] = kRequiredBytes;
  // Exactly the required space is refused, and the made levels still go.
  EXPECT_EQ(Code::kNoSpace, Check(platform, temp.File(L"one\\two\\three")).code);
  EXPECT_FALSE(PathExists(temp.File(L"one")));
  // A level that cannot be made: a file stands in the way.
  testfiles::Write(temp.File(L"file"), {1});
  // "file\\x\\y" cannot be made because "file" is a file, so the path is unusable.
  EXPECT_EQ(Code::kUnusable, Check(platform, temp.File(L"file\\x\\y")).code);
}

TEST(InstallPathRules, SpaceMustBeMoreThanRequired) {
  testfiles::CTempFolder temp;
  struct {
    std::optional<uint64_t> available;  // empty: unreadable
    Code code;
  } const kCases[] = {
      {kRequiredBytes, Code::kNoSpace},
      {kRequiredBytes + 1, Code::kAcceptable},
      {0, Code::kNoSpace},
      {std::nullopt, Code::kNoSpace},
  };
  for (const auto& c : kCases) {
    CFakeInstallPathPlatform platform;
    if (c.available) {
      platform.availableBytes[L'C'] = *c.available;
    } else {
      platform.unreadable.insert(L'C');
    }
    EXPECT_EQ(c.code, Check(platform, temp.Path()).code);
  }
}

TEST(InstallPathRules, AFileInPlaceOfTheFolderCannotBeWrittenIn) {
  testfiles::CTempFolder temp;
  testfiles::Write(temp.File(L"plain.txt"), {1});
  CFakeInstallPathPlatform platform;
  // The running driver skips emptiness, so the file reaches the write test and fails it.
  platform.driverRunning = true;
  EXPECT_EQ(Code::kNotWritable, Check(platform, temp.File(L"plain.txt")).code);
}

TEST(UsableInstallPath, QuickRulesOnly) {
  testfiles::CTempFolder temp;
  testfiles::Write(temp.File(L"left.txt"), {1});
  CFakeInstallPathPlatform platform;
  platform.bitLocker.insert(L'C');
  platform.usb.insert(L'C');
  // A folder holding a file still passes the quick rules, and surrounding spaces are trimmed. The
  // BitLocker and USB marks on C: are never asked about.
  EXPECT_TRUE(IsUsableInstallPath(platform, L" " + temp.Path() + L" ", kRequiredMb));  // not empty
  EXPECT_TRUE(IsUsableInstallPath(platform, temp.File(L"a\\b\\c"), kRequiredMb));
  EXPECT_FALSE(PathExists(temp.File(L"a")));
  EXPECT_THAT(platform.Calls(L"bitlocker"), IsEmpty());
  EXPECT_THAT(platform.Calls(L"usb"), IsEmpty());
  EXPECT_FALSE(IsUsableInstallPath(platform, L"C:abc", kRequiredMb));
  // Syntax, a file in place of a folder, too little space and a CD-ROM drive are still refused,
  // and the probe folders are removed after the space refusal.
  EXPECT_FALSE(IsUsableInstallPath(platform, temp.File(L"left.txt"), kRequiredMb));
  platform.availableBytes[L'C'] = kRequiredBytes;
  EXPECT_FALSE(IsUsableInstallPath(platform, temp.File(L"a\\b\\c"), kRequiredMb));
  EXPECT_FALSE(PathExists(temp.File(L"a")));
  platform.availableBytes.clear();
  platform.driveTypes[L'C'] = DRIVE_CDROM;
  EXPECT_FALSE(IsUsableInstallPath(platform, temp.Path(), kRequiredMb));
}

TEST(InstallFolderChecks, WriteTestAndEmptinessOnRealFolders) {
  testfiles::CTempFolder temp;
  EXPECT_TRUE(CanWriteInFolder(temp.Path()));
  EXPECT_TRUE(IsFolderEmpty(temp.Path()));  // the write test left nothing
  // A missing folder counts as empty but cannot be written in. An empty path and a 258-character
  // name fail the write test.
  EXPECT_TRUE(IsFolderEmpty(temp.File(L"missing")));
  EXPECT_FALSE(CanWriteInFolder(temp.File(L"missing")));
  EXPECT_FALSE(CanWriteInFolder(L""));
  EXPECT_FALSE(CanWriteInFolder(L"C:\\" + std::wstring(258, L'a')));
  testfiles::Write(temp.File(L".hidden"), {1});
  // Names beginning with "." are not counted, so only "x" makes the folder non-empty.
  EXPECT_TRUE(IsFolderEmpty(temp.Path()));  // names beginning with "." do not count
  testfiles::Write(temp.File(L"x"), {1});
  EXPECT_FALSE(IsFolderEmpty(temp.Path()));
}

}  // namespace

namespace {

// The real machine's answers under Wine: C: is a fixed drive on the Windows
// folder's root, neither BitLocker-protected nor on a USB bus.
TEST(RealInstallPathPlatform, AnswersForTheWineDriveC) {
  // The real platform under Wine, where C: is fixed, readable and holds the Windows folder.
  IInstallPathPlatform& platform = RealInstallPathPlatform();
  EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), platform.DriveType(L'C'));
  uint64_t available = 0, total = 0;
  EXPECT_TRUE(platform.AvailableBytes(L"C:\\some\\folder", available));
  EXPECT_TRUE(platform.TotalFreeBytes(L'C', total));
  EXPECT_GT(available, 0u);
  EXPECT_TRUE(platform.IsOnWindowsRoot(L"C:\\some\\folder"));
  EXPECT_FALSE(platform.IsOnWindowsRoot(L"P:\\some\\folder"));
  EXPECT_FALSE(platform.IsBitLockerProtected(L'C'));
  EXPECT_FALSE(platform.IsUsbDisk(L'C'));
  // P: is expected to be no fixed drive, so it is neither the Windows root nor fixed.
  EXPECT_NE(static_cast<UINT>(DRIVE_FIXED), platform.DriveType(L'P'));
  EXPECT_EQ(L'C', platform.SystemFolder().at(0));
  EXPECT_NE(std::wstring::npos, platform.LogicalDriveLetters().find(L'C'));
}

}  // namespace

namespace {

TEST(InstallFolderBrowser, OkOnlyForAFileSystemFolderOnAFixedDrive) {
  CFakeInstallPathPlatform platform;
  platform.driveTypes[L'E'] = DRIVE_CDROM;
  // A share path is allowed without any drive question. An empty selection and the CD-ROM drive E:
  // are refused.
  EXPECT_TRUE(IsBrowseSelectionAllowed(platform, L"C:\\Data"));
  EXPECT_TRUE(IsBrowseSelectionAllowed(platform, L"\\\\server\\share"));
  EXPECT_FALSE(IsBrowseSelectionAllowed(platform, L""));
  EXPECT_FALSE(IsBrowseSelectionAllowed(platform, L"E:\\"));
}

}  // namespace
