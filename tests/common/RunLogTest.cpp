#include "common/RunLog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestFiles.h"

namespace {

std::string ReadText(const std::wstring& path) {
  const testfiles::Bytes bytes = testfiles::Read(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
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
  std::thread other([] { runlog::Write(L"setup", L"two\r\nlines"); });
  other.join();
  runlog::Stop();
  runlog::Write(L"late", L"after the end");  // the log is off: nothing, no failure

  const std::vector<std::string> lines = Lines(ReadText(path));
  ASSERT_EQ(lines.size(), 2u);
  const std::regex shape(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[ *\d+\] [a-z]+: .*)");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
  EXPECT_NE(lines[0].find("start: \xE5\xAE\x89\xE8\xA3\x85\xE7\xA8\x8B\xE5\xBA\x8F started"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("setup: two  lines"), std::string::npos) << lines[1];
  EXPECT_NE(lines[0].substr(24, 8), lines[1].substr(24, 8)) << "two threads, two ids";
}

TEST_F(RunLogTest, AnotherStartAppends) {
  const std::wstring path = temp_.File(L"run.log");
  ASSERT_TRUE(runlog::Start(path));
  runlog::Write(L"a", L"first process");
  ASSERT_TRUE(runlog::Start(path));  // an elevated copy shares the file
  runlog::Write(L"b", L"second process");
  runlog::Stop();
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
  EXPECT_TRUE(std::regex_match(name, std::wregex(LR"(OrvEntInstaller_\d{8}_\d{6}\.log)"))) << name;
}

TEST_F(RunLogTest, PruningKeepsTheNewestLogsAndNothingElse) {
  for (int day = 10; day < 23; ++day) {
    testfiles::Write(temp_.File(L"OrvEntInstaller_202612" + std::to_wstring(day) + L"_120000.log"),
                     {'x'});
  }
  testfiles::Write(temp_.File(L"other.log"), {'x'});
  CreateDirectoryW(temp_.File(L"OrvEntInstaller_20261201_000000.log").c_str(), nullptr);
  runlog::PruneLogs(temp_.Path() + L"\\", runlog::kKeptLogs);
  for (int day = 10; day < 23; ++day) {
    const std::wstring name = L"OrvEntInstaller_202612" + std::to_wstring(day) + L"_120000.log";
    EXPECT_EQ(GetFileAttributesW(temp_.File(name).c_str()) != INVALID_FILE_ATTRIBUTES, day >= 13)
        << "day " << day;
  }
  EXPECT_NE(GetFileAttributesW(temp_.File(L"other.log").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(temp_.File(L"OrvEntInstaller_20261201_000000.log").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

}  // namespace
