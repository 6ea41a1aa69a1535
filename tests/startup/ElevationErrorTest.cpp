// The elevation failure message: which codes show it, and its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/CommandParser.h"
#include "startup/ElevationError.h"
#include "tests/support/ScopedOverrides.h"

namespace {

// Records each message text instead of showing a box, so a test can count how many messages
// ShowElevationError produced.
class RecordingMessages : public IElevationMessages {
 public:
  void ShowError(const std::wstring& text) override { shown.push_back(text); }
  std::vector<std::wstring> shown;
};

class ElevationErrorMessage : public testing::Test {
 protected:
  // Puts a fresh parser in place of the process-wide one for each test and restores the old one
  // afterwards, so the Parse calls below don't carry switches into other tests.
  CScopedValue<CCommandParser> switches_{CCommandParser::Global(), CCommandParser()};
};

const wchar_t kHeadline[] = L"提权失败，请以管理员权限安装";

TEST_F(ElevationErrorMessage, QuietCodesAndSilentRunsShowNothing) {
  struct Row {
    const wchar_t* commandLine;
    int code;
    bool shown;
  };
  // Per the rows, codes 0, 1223 and -2 never show a message. Codes -1, 5 and 1326 do, unless the
  // line has /S or /s=0. -2 is the code LaunchAsUser leaves when its guard is busy.
  const Row rows[] = {
      {L"", 0, false},    {L"", 1223, false}, {L"", -2, false},  {L"", -1, true},
      {L"", 5, true},     {L"", 1326, true},  {L"/S", 5, false}, {L"/s=0", -1, false},
  };
  for (const Row& row : rows) {
    CCommandParser::Global().Parse(row.commandLine, L"C:\\dl\\OrvEntInstaller.exe");
    RecordingMessages messages;
    ShowElevationError(row.code, messages);
    EXPECT_EQ(messages.shown.size(), row.shown ? 1u : 0u)
        << "code " << row.code << " line " << testing::PrintToString(row.commandLine);
  }
}

TEST_F(ElevationErrorMessage, TextWithoutCodeForMinusOne) {
  EXPECT_EQ(ElevationErrorText(-1), kHeadline);
}

TEST_F(ElevationErrorMessage, TextCarriesTheCodeAndTheSystemMessageOnOneLine) {
  const std::wstring text = ElevationErrorText(5);
  // After the headline come a comma, the code and the system text in parentheses; -1 gets the
  // headline alone.
  const std::wstring prefix = std::wstring(kHeadline) + L",错误代码：5(";
  ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << testing::PrintToString(text);
  EXPECT_EQ(text.back(), L')');
  EXPECT_GT(text.size(), prefix.size() + 1) << "the system has a message for error 5";
  // Line breaks in the system text must be removed, so the whole message stays on one line.
  EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos);
}

TEST_F(ElevationErrorMessage, SystemTextIsBoundedAndEmptyForUnknownCodes) {
  EXPECT_FALSE(SystemErrorText(5).empty());
  EXPECT_LE(SystemErrorText(5).size(), 260u);
  // An unknown code yields an empty string rather than a placeholder.
  EXPECT_EQ(SystemErrorText(0x2BADBEEF), L"");
}

}  // namespace
