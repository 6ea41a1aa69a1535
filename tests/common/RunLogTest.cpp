/*
 * Tests the run log, which is process-wide state. runlog::Start opens a file and makes Path report
 * it, and Write appends one line from any thread until Stop. After a failed Start the log is off:
 * Path is empty, Refusal says why, and Write does nothing. TearDown always calls Stop, so no test
 * leaves the log open for the next. The helpers read the file back as CRLF-ended lines and
 * snapshot folders, which shows that a refused Start wrote nowhere.
 */
#include "common/RunLog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/Handle.h"
#include "tests/support/FolderLink.h"
#include "tests/support/TestFiles.h"

namespace {

std::string ReadText(const std::wstring& path) {
  const testfiles::Bytes bytes = testfiles::Read(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only lines ended by CRLF are returned, and a trailing fragment is dropped, so a line count
  // also checks that every line was finished.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

testfiles::Bytes BytesOf(const std::string& text) { return testfiles::Bytes(text.begin(), text.end()); }

// Keeps only the low byte of each character.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// What a folder holds, one level deep: each file's bytes (read through a
// link where one leads elsewhere), "<folder>" for a folder.
std::map<std::wstring, std::string> Contents(const std::wstring& folder) {
  std::map<std::wstring, std::string> contents;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return contents;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    // A file link is read through, so a write that reached the linked file changes the snapshot.
    contents[name] = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                         ? std::string("<folder>")
                         : ReadText(folder + L"\\" + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return contents;
}

// The default log's name |seconds| from now, as runlog::DefaultPath makes it.
std::wstring DefaultPathIn(int seconds) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME time;
  SystemTimeToFileTime(&now, &time);
  ULARGE_INTEGER ticks = {{time.dwLowDateTime, time.dwHighDateTime}};
  // FILETIME counts 100-nanosecond ticks, so one second is 10,000,000 ticks; seconds = 3 adds
  // 30,000,000.
  ticks.QuadPart += seconds * 10000000ULL;
  time = {ticks.LowPart, ticks.HighPart};
  SYSTEMTIME then;
  FileTimeToSystemTime(&time, &then);
  wchar_t stamp[32];
  swprintf(stamp, 32, L"%04u%02u%02u_%02u%02u%02u", then.wYear, then.wMonth, then.wDay, then.wHour,
           then.wMinute, then.wSecond);
  // Only the folder is taken from DefaultPath. The name is rebuilt from the prefix, the shifted
  // stamp and the extension.
  const std::wstring now_path = runlog::DefaultPath();
  return now_path.substr(0, now_path.find_last_of(L'\\') + 1) + runlog::kFilePrefix + stamp +
         runlog::kFileExtension;
}

class RunLogTest : public testing::Test {
 protected:
  void TearDown() override { runlog::Stop(); }
  testfiles::CTempFolder temp_;
};

TEST_F(RunLogTest, LinesAreUtf8WithTimeThreadAndArea) {
  const std::wstring path = temp_.File(L"run.log");
  ASSERT_TRUE(runlog::Start(path));
  EXPECT_EQ(runlog::Path(), path);
  runlog::Write(L"start", L"安装程序 started");
  // An administrator's viewer reads it meanwhile.
  EXPECT_TRUE(CHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr))
                  .Valid());
  std::thread other([] { runlog::Write(L"setup", L"two\r\nlines"); });
  other.join();
  runlog::Stop();
  // This line must not appear, hence the count of two below.
  runlog::Write(L"late", L"after the end");  // the log is off: nothing, no failure

  const std::vector<std::string> lines = Lines(ReadText(path));
  ASSERT_EQ(lines.size(), 2u);
  // The shape is the date, the time with milliseconds, the thread id right-aligned in brackets,
  // then the lower-case area and the text.
  const std::regex shape(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[ *\d+\] [a-z]+: .*)");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
  EXPECT_NE(lines[0].find("start: \xE5\xAE\x89\xE8\xA3\x85\xE7\xA8\x8B\xE5\xBA\x8F started"),
            std::string::npos)
      << lines[0];
  // The CRLF inside the message becomes two spaces, so one Write makes exactly one line.
  EXPECT_NE(lines[1].find("setup: two  lines"), std::string::npos) << lines[1];
  // Characters 24 to 31 are the bracketed thread id: 23 characters of timestamp and one space come
  // before it.
  EXPECT_NE(lines[0].substr(24, 8), lines[1].substr(24, 8)) << "two threads, two ids";
}

TEST_F(RunLogTest, AnotherStartAppends) {
  const std::wstring path = temp_.File(L"run.log");
  ASSERT_TRUE(runlog::Start(path));
  runlog::Write(L"a", L"first process");
  ASSERT_TRUE(runlog::Start(path));  // an elevated copy shares the file
  runlog::Write(L"b", L"second process");
  runlog::Stop();
  // Both lines remain, so the second Start appended to the file instead of truncating it.
  EXPECT_EQ(Lines(ReadText(path)).size(), 2u);
}

TEST_F(RunLogTest, ALogThatCannotBeOpenedIsOff) {
  EXPECT_FALSE(runlog::Start(temp_.File(L"missing\\folder\\run.log")));
  EXPECT_EQ(runlog::Path(), L"");
  runlog::Write(L"x", L"nowhere");  // no failure
}

TEST_F(RunLogTest, DefaultPathIsTimestampedInTheTemporaryFolder) {
  const std::wstring path = runlog::DefaultPath();
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  // Only the name is checked: the prefix, eight digits of date and six of time.
  EXPECT_TRUE(std::regex_match(name, std::wregex(LR"(OrvEntInstaller_\d{8}_\d{6}\.log)"))) << name;
}

// The place another process of the user prepares for a log of an elevated
// copy: nothing is written through a link, over another file or under
// another name, and nothing is left there.
TEST_F(RunLogTest, RefusesALogThatWouldWriteElsewhereOrIntoAnotherFile) {
  const std::wstring elsewhere = temp_.File(L"elsewhere");
  ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
  // Empty files: only the links give the place away.
  const std::wstring settings = elsewhere + L"\\settings.ini", other = elsewhere + L"\\other.ini";
  testfiles::Write(settings, {});
  testfiles::Write(other, {});
  testfiles::Write(temp_.File(L"notes.log"), BytesOf("my own notes\r\n"));
  // hard.log is a second name of other.ini, so writing to it would change a file in |elsewhere|.
  ASSERT_TRUE(CreateHardLinkW(temp_.File(L"hard.log").c_str(), other.c_str(), nullptr));
  CFileLink fileLink(temp_.File(L"linked.log"), settings);
  CFolderLink folderLink(temp_.File(L"linked folder"), elsewhere);
  ASSERT_TRUE(fileLink.Made());
  ASSERT_TRUE(folderLink.Made());
  const struct {
    const char* what;
    std::wstring path;
  } cases[] = {
      {"a script", temp_.File(L"x.cmd")},
      {"a stream of a script", temp_.File(L"y.cmd:run.log")},
      {"a link to another file", temp_.File(L"linked.log")},
      {"a second name of another file", temp_.File(L"hard.log")},
      {"a file that is not a log", temp_.File(L"notes.log")},
      {"a file in a linked folder", temp_.File(L"linked folder\\run.log")},
  };
  for (const auto& c : cases) {
    // The snapshots are taken anew for each case, so each case must leave both folders exactly as
    // it found them.
    const auto here = Contents(temp_.Path()), there = Contents(elsewhere);
    EXPECT_FALSE(runlog::Start(c.path)) << c.what;
    EXPECT_EQ(runlog::Path(), L"") << c.what;
    EXPECT_NE(runlog::Refusal(), L"") << c.what;
    // After a refused Start, a write must reach neither folder.
    runlog::Write(L"start", L"/x=&payload");
    runlog::Stop();
    EXPECT_EQ(Contents(temp_.Path()), here) << c.what;
    EXPECT_EQ(Contents(elsewhere), there) << c.what;
  }
}

// The default name is predictable: a link planted there is refused, and the
// log opens fresh in the folder the caller names next, saying why.
TEST_F(RunLogTest, APlantedDefaultNameIsRefusedAndTheLogOpensInAnotherFolder) {
  const std::wstring target = temp_.File(L"settings.ini");
  testfiles::Write(target, {});
  std::set<std::wstring> planted;
  std::vector<std::unique_ptr<CFileLink>> links;
  // Links for this second and the next five cover the default name in whichever second Start runs.
  for (int seconds = 0; seconds < 6; ++seconds) {
    const std::wstring name = DefaultPathIn(seconds);
    links.push_back(std::make_unique<CFileLink>(name, target));
    ASSERT_TRUE(links.back()->Made()) << Narrow(name);
    planted.insert(name);
  }
  // If the current default name fell outside the planted ones, the refusal below would not be
  // tested.
  ASSERT_EQ(planted.count(runlog::DefaultPath()), 1u) << "planting took too long";

  // An empty path asks for the default name, which is now a planted link and is refused.
  EXPECT_FALSE(runlog::Start(L""));
  const std::wstring refusal = runlog::Refusal();
  EXPECT_NE(refusal, L"");
  ASSERT_TRUE(runlog::StartIn(temp_.Path()));
  const std::wstring path = runlog::Path();
  // StartIn makes a new name of the default shape directly inside the given folder.
  EXPECT_EQ(path.substr(0, temp_.Path().size() + 1), temp_.Path() + L"\\");
  EXPECT_TRUE(std::regex_match(path.substr(temp_.Path().size() + 1),
                               std::wregex(LR"(OrvEntInstaller_\d{8}_\d{6}\.log)")))
      << Narrow(path);
  runlog::Write(L"start", L"here instead");
  runlog::Stop();

  const std::vector<std::string> lines = Lines(ReadText(path));
  ASSERT_EQ(lines.size(), 2u);
  // The new log's first line records the refusal and the refused default name.
  EXPECT_NE(lines[0].find(Narrow(refusal)), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("OrvEntInstaller_"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("start: here instead"), std::string::npos) << lines[1];
  // settings.ini is still empty, so nothing went through the planted links.
  EXPECT_EQ(ReadText(target), "");
}

TEST_F(RunLogTest, PruningKeepsTheNewestLogsAndNothingElse) {
  // There are thirteen logs, days 10 to 22. The check below expects only days 13 to 22 to stay,
  // ten files.
  for (int day = 10; day < 23; ++day) {
    testfiles::Write(temp_.File(L"OrvEntInstaller_202612" + std::to_wstring(day) + L"_120000.log"),
                     {'x'});
  }
  testfiles::Write(temp_.File(L"other.log"), {'x'});
  // A folder that bears a log name with the oldest stamp must stay.
  CreateDirectoryW(temp_.File(L"OrvEntInstaller_20261201_000000.log").c_str(), nullptr);
  // The oldest name of all leads to a file elsewhere.
  testfiles::CTempFolder elsewhere;
  const std::wstring target = elsewhere.File(L"OrvEntInstaller_20261201_000001.log");
  testfiles::Write(target, {'k'});
  CFileLink link(temp_.File(L"OrvEntInstaller_20261201_000001.log"), target);
  ASSERT_TRUE(link.Made());
  // The folder is passed with a trailing backslash.
  runlog::PruneLogs(temp_.Path() + L"\\", runlog::kKeptLogs);
  for (int day = 10; day < 23; ++day) {
    const std::wstring name = L"OrvEntInstaller_202612" + std::to_wstring(day) + L"_120000.log";
    EXPECT_EQ(GetFileAttributesW(temp_.File(name).c_str()) != INVALID_FILE_ATTRIBUTES, day >= 13)
        << "day " << day;
  }
  EXPECT_NE(GetFileAttributesW(temp_.File(L"other.log").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(temp_.File(L"OrvEntInstaller_20261201_000000.log").c_str()),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadText(target), "k") << "deleted through a link";
}

}  // namespace
