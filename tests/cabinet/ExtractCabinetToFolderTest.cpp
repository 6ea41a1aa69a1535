/*
 * Runs ExtractCabinetToFolder on fixture cabinets inside a CSandbox and compares the written files
 * with expected trees from the fixtures folder. The tests cover exact extraction, size and count
 * limits, and overwriting read-only files. They also cover members whose names would leave the
 * target, links placed where the target or a member folder goes, non-ASCII names and paths, member
 * times and attributes, split sets, and the text printed on standard output. Some tests also check
 * through OnlyTarget that nothing was written beside the target.
 */
#include "cabinet/CabinetExtract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/cabinet/CabinetTestSupport.h"
#include "tests/support/FolderLink.h"

namespace {

using cabtest::CSandbox;
using cabtest::Fixture;
using cabtest::ReadTree;
using cabtest::SameTree;
using cabtest::Tree;

// Yields INVALID_FILE_ATTRIBUTES for a missing path, which the tests use as an existence check.
DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

TEST(ExtractCabinetToFolder, GcabCabinetsExtractExactly) {
  const wchar_t* const cabinets[] = {L"gcab_mszip.cab", L"gcab_stored.cab"};
  for (const wchar_t* cabinet : cabinets) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(cabinet)));
    CSandbox sandbox;
    EXPECT_TRUE(ExtractCabinetToFolder(Fixture(cabinet), sandbox.Target()));
    EXPECT_TRUE(SameTree(ReadTree(Fixture(L"tree")), ReadTree(sandbox.Target())));
    // ReadTree records files only, so d1's entries are checked directly: exactly the folder d2 and
    // the file one.txt.
    EXPECT_EQ(cabtest::Entries(sandbox.Target() + L"\\d1"),
              (std::map<std::wstring, bool>{{L"d2", true}, {L"one.txt", false}}));
    EXPECT_TRUE(sandbox.OnlyTarget());
  }
}

// A cabinet past any bound is refused, and nothing past the bound is
// written; within the bounds it extracts as without them.
TEST(ExtractCabinetToFolder, LimitsStopTheExtractionAtTheFirstMemberPastThem) {
  // The limits are derived from the fixture tree: total is the sum of all member sizes and largest
  // the biggest single one.
  const Tree all = ReadTree(Fixture(L"tree"));
  uint64_t total = 0;
  uint32_t largest = 0;
  for (const auto& [name, bytes] : all) {
    total += bytes.size();
    largest = std::max<uint32_t>(largest, static_cast<uint32_t>(bytes.size()));
  }
  // ExtractLimits fields go largest member, total bytes, member count, and a zero field sets no
  // bound. Each refused case sits one below the matching field of "exactly enough", so together
  // they show the bounds are inclusive.
  const struct {
    const char* name;
    ExtractLimits limits;
    bool extracted;
  } cases[] = {
      {"none", {}, true},
      {"exactly enough", {largest, total, static_cast<unsigned>(all.size())}, true},
      {"one member fewer", {0, 0, static_cast<unsigned>(all.size()) - 1}, false},
      {"largest member too large", {largest - 1, 0, 0}, false},
      {"one byte too many together", {0, total - 1, 0}, false},
  };
  for (const auto& c : cases) {
    CSandbox sandbox;
    EXPECT_EQ(ExtractCabinetToFolder(Fixture(L"gcab_mszip.cab"), sandbox.Target(), c.limits),
              c.extracted)
        << c.name;
    const Tree written = ReadTree(sandbox.Target());
    if (c.extracted) {
      EXPECT_TRUE(SameTree(all, written)) << c.name;
      continue;
    }
    // A refused run must have written fewer files than the full tree.
    EXPECT_LT(written.size(), all.size()) << c.name;
    uint64_t writtenBytes = 0;
    for (const auto& [name, bytes] : written) {
      writtenBytes += bytes.size();
      // all.at throws for a name outside the tree, which gtest reports as a failure, so a stray
      // file also fails the case.
      EXPECT_EQ(bytes, all.at(name)) << c.name;  // only whole members
      // A zero field is unbounded, so these checks apply only where the case set a bound.
      if (c.limits.maxMemberBytes != 0) {
        EXPECT_LE(bytes.size(), c.limits.maxMemberBytes) << c.name;
      }
    }
    if (c.limits.maxTotalBytes != 0) {
      EXPECT_LE(writtenBytes, c.limits.maxTotalBytes) << c.name;
    }
  }
}

TEST(ExtractCabinetToFolder, ReadOnlyFilesOfTheSameNameAreOverwritten) {
  CSandbox sandbox;
  const std::wstring readme = sandbox.Target() + L"\\readme.txt";
  const std::wstring big = sandbox.Target() + L"\\d1\\d2\\big.bin";
  // The member folders are made first so that read-only, hidden files already sit at two member
  // paths. Their 500000 bytes of 'o' differ from the members, so the tree comparison proves both
  // were replaced.
  CreateDirectoryW((sandbox.Target() + L"\\d1").c_str(), nullptr);
  CreateDirectoryW((sandbox.Target() + L"\\d1\\d2").c_str(), nullptr);
  for (const std::wstring& path : {readme, big}) {
    testfiles::Write(path, testfiles::Bytes(500000, 'o'));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  }
  EXPECT_TRUE(ExtractCabinetToFolder(Fixture(L"gcab_mszip.cab"), sandbox.Target()));
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"tree")), ReadTree(sandbox.Target())));
  // Only readme's attributes are checked: the extracted file must not keep the old read-only and
  // hidden bits.
  EXPECT_EQ(Attributes(readme) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
}

TEST(ExtractCabinetToFolder, MembersThatWouldLeaveTheTargetAreSkipped) {
  CSandbox sandbox;
  EXPECT_TRUE(ExtractCabinetToFolder(Fixture(L"hostile.cab"), sandbox.Target()));
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"expected\\hostile")), ReadTree(sandbox.Target())));
  // Nothing beside the target, nor where absolute and drive names point.
  EXPECT_TRUE(sandbox.OnlyTarget());
  const wchar_t* const outside[] = {L"C:\\orv-cab-escape-3.txt", L"\\orv-cab-escape-4.txt",
                                    L"\\orv-cab-escape-7.txt", L"C:orv-cab-escape-9.txt"};
  for (const wchar_t* path : outside) {
    EXPECT_EQ(Attributes(path), INVALID_FILE_ATTRIBUTES)
        << testing::PrintToString(std::wstring(path));
  }
}

// Another process may have put a link where the target or a member's
// folder belongs: the extraction fails and writes nothing through it.
TEST(ExtractCabinetToFolder, NothingIsWrittenThroughALink) {
  struct Case {
    const wchar_t* link;  // below the sandbox
    const wchar_t* into;
  };
  // In the first case the link is the target itself; in the second the target is a real folder and
  // its member folder d1 is the link.
  const Case cases[] = {{L"target", L"target"}, {L"target\\d1", L"target"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.link)));
    testfiles::CTempFolder sandbox, victim;
    testfiles::Write(victim.File(L"keep.txt"), {'k'});
    // The real target is created only when the link sits below it.
    if (std::wstring(c.link) != c.into) CreateDirectoryW(sandbox.File(c.into).c_str(), nullptr);
    CFolderLink link(sandbox.File(c.link), victim.Path());
    ASSERT_TRUE(link.Made());
    // Extraction must fail, and the victim folder must afterwards still hold only keep.txt.
    EXPECT_FALSE(ExtractCabinetToFolder(Fixture(L"gcab_mszip.cab"), sandbox.File(c.into)));
    EXPECT_EQ(cabtest::Entries(victim.Path()), (std::map<std::wstring, bool>{{L"keep.txt", false}}));
  }
}

TEST(ExtractCabinetToFolder, NamesAreUtf8WhenFlaggedAndCodePage1252Otherwise) {
  if (!cabtest::NonAsciiNamesWork()) {
    GTEST_SKIP() << "this file system cannot hold non-ASCII names (Wine needs a UTF-8 locale)";
  }
  CSandbox sandbox;
  EXPECT_TRUE(ExtractCabinetToFolder(Fixture(L"names.cab"), sandbox.Target()));
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"expected\\names")), ReadTree(sandbox.Target())));
  EXPECT_NE(Attributes(sandbox.Target() + L"\\Gr\u00FC\u00DFe\\\u6587\u4EF6.txt"),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(Attributes(sandbox.Target() + L"\\caf\u00E9 \u20AC.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(ExtractCabinetToFolder, NonAsciiCabinetAndTargetPathsWork) {
  if (!cabtest::NonAsciiNamesWork()) {
    GTEST_SKIP() << "this file system cannot hold non-ASCII names (Wine needs a UTF-8 locale)";
  }
  // The target name, the cabinet's folder and the cabinet's file name are all non-ASCII, so both
  // paths handed to the extractor carry such characters.
  CSandbox sandbox(L"\u76EE\u6807 Ziel \u00FC");
  testfiles::CTempFolder holder;
  const std::wstring folder = holder.File(L"\u6E90 \u00E4");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring cabinet =
      cabtest::CopyFixture(L"gcab_mszip.cab", folder, L"\u540D\u5B57 \u00F1.cab");
  EXPECT_TRUE(ExtractCabinetToFolder(cabinet, sandbox.Target()));
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"tree")), ReadTree(sandbox.Target())));
}

TEST(ExtractCabinetToFolder, MemberTimesAndAttributesAreSet) {
  CSandbox sandbox;
  ASSERT_TRUE(ExtractCabinetToFolder(Fixture(L"attributes.cab"), sandbox.Target()));
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"expected\\attributes")), ReadTree(sandbox.Target())));

  // Only these three bits are compared, so other bits the file system sets do not matter; exec.txt
  // must get none of them.
  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const struct {
    const wchar_t* name;
    DWORD attributes;
  } attributeCases[] = {
      {L"normal.txt", 0},
      {L"readonly.txt", FILE_ATTRIBUTE_READONLY},
      {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
      {L"system.txt", FILE_ATTRIBUTE_SYSTEM},
      {L"exec.txt", 0},
  };
  for (const auto& c : attributeCases) {
    EXPECT_EQ(Attributes(sandbox.Target() + L"\\" + c.name) & kept, c.attributes)
        << testing::PrintToString(std::wstring(c.name));
  }

  // 2001-02-03 04:05:06 and 2010-11-12 13:14:16, local time unless flagged UTC.
  const auto dosTime = [](WORD date, WORD time, bool utc) {
    FILETIME local;
    FILETIME result;
    DosDateTimeToFileTime(date, time, &local);
    // A UTC-flagged member's DOS time is used as is; the others are converted from local time,
    // since file times are stored in UTC.
    if (utc) return local;
    LocalFileTimeToFileTime(&local, &result);
    return result;
  };
  // DOS dates pack (year - 1980) << 9 | month << 5 | day, and times pack hour << 11 | minute << 5
  // | seconds / 2. So 21 is 2001 and the time's 3 is 6 seconds; in late, 30 is 2010 and 8 is 16
  // seconds.
  const WORD early[] = {(21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3};
  const WORD late[] = {(30 << 9) | (11 << 5) | 12, (13 << 11) | (14 << 5) | 8};
  const struct {
    const wchar_t* name;
    FILETIME expected;
  } timeCases[] = {
      {L"normal.txt", dosTime(early[0], early[1], false)},
      {L"local.txt", dosTime(late[0], late[1], false)},
      {L"utc.txt", dosTime(late[0], late[1], true)},
  };
  for (const auto& c : timeCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW((sandbox.Target() + L"\\" + c.name).c_str(),
                                     GetFileExInfoStandard, &data));
    // Both the last-write and the creation time must equal the member's time exactly.
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &c.expected), 0);
    EXPECT_EQ(CompareFileTime(&data.ftCreationTime, &c.expected), 0);
  }
}

TEST(ExtractCabinetToFolder, SplitSetsAreFollowedFromThePartNumberedOne) {
  CSandbox sandbox;
  // The name passed holds a literal %d instead of a part number, and the whole split set must
  // still extract.
  EXPECT_TRUE(ExtractCabinetToFolder(Fixture(L"part%d.cab"), sandbox.Target()));
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"expected\\split")), ReadTree(sandbox.Target())));
}

// Builds the value from the highest byte down: bytes 0x34, 0x12 with size 2 give 0x1234.
uint32_t LittleEndian(const testfiles::Bytes& bytes, size_t offset, size_t size) {
  uint32_t value = 0;
  for (size_t i = size; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return value;
}

TEST(ExtractCabinetToFolder, DescribesTheCabinetOnStandardOutput) {
  // The fixture is read once so that the expected file size and set ID follow the cabinet itself.
  const testfiles::Bytes header = testfiles::Read(Fixture(L"gcab_mszip.cab"));
  CSandbox sandbox;
  cabtest::CStdoutCapture capture;
  ASSERT_TRUE(ExtractCabinetToFolder(Fixture(L"gcab_mszip.cab"), sandbox.Target()));
  const std::wstring lines[] = {
      L"CAB filesize:        " + std::to_wstring(header.size()) + L" Bytes",
      L"Folder count in CAB: 1",
      L"File   count in CAB: 6",
      L"Set ID:              " + std::to_wstring(LittleEndian(header, 32, 2)),
      L"CAB Index:           0",
      L"Has additional header data:          false",
      L"Has predecessor in splitted Cabinet: false",
      L"Has successor   in splitted Cabinet: false",
      L"",
  };
  std::wstring expected;
  // Every line ends with CRLF, and the final empty entry makes the output end with a blank line.
  for (const std::wstring& line : lines) expected += line + L"\r\n";
  EXPECT_EQ(capture.Text(), expected);
}

TEST(ExtractCabinetToFolder, FailuresAreReportedOnStandardOutput) {
  testfiles::CTempFolder folder;
  const std::wstring encrypted = folder.File(L"encrypted.cab");
  // Twelve bytes that do not begin with the cabinet signature MSCF, so the file is rejected as not
  // a cabinet.
  testfiles::Write(encrypted, testfiles::Bytes{'C', 'R', 'Y', 'P', 1, 2, 3, 4, 5, 6, 7, 8});
  CSandbox sandbox;
  // The three cases are an invalid cabinet, the relative target "ab", and loop.cab, which fails at
  // the next-cabinet step.
  const struct {
    std::wstring cabinet;
    std::wstring target;
    std::wstring line;
  } cases[] = {
      {encrypted, sandbox.Target(),
       L"Extract ERROR: The file is not a valid Cabinet: " + encrypted + L"\r\n"},
      {Fixture(L"gcab_stored.cab"), L"ab",
       L"Extract ERROR: Not all files could be extracted:\r\nInvalid parameters passed to "
       L"extraction function. Read the documentation!\r\n"},
      {Fixture(L"loop.cab"), sandbox.Target(),
       L"Extract ERROR: Not all files could be extracted:\r\nCabinet returned on "
       L"fdintNEXT_CABINET is incorrect\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.cabinet));
    cabtest::CStdoutCapture capture;
    EXPECT_FALSE(ExtractCabinetToFolder(c.cabinet, c.target));
    const std::wstring text = capture.Text();
    // Guards the substr below: with a shorter text the start offset would wrap around and substr
    // would throw.
    ASSERT_GE(text.size(), c.line.size()) << testing::PrintToString(text);
    // Only the tail is compared, since the cabinet description may be printed before the error.
    EXPECT_EQ(text.substr(text.size() - c.line.size()), c.line) << testing::PrintToString(text);
  }
}

}  // namespace
