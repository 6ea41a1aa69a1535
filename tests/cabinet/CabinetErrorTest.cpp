/*
 * Checks how ErrorText is built from an ErrorRecord: the class's own code wins over the FDI code,
 * a Win32 code is added on a new line with its system message, and codes with no known text get
 * fixed wording.
 */
#include "cabinet/CabinetError.h"

#include <gtest/gtest.h>

namespace {

using Cabinet::ErrorRecord;
using Cabinet::ErrorText;

TEST(CabinetError, TextNamesOurErrorBeforeFdisAndAppendsTheWin32Error) {
  ErrorRecord record;
  EXPECT_EQ(ErrorText(record), L"Success");

  record.SetFdi(FDIERROR_NOT_A_CABINET, 0);
  EXPECT_EQ(ErrorText(record), L"The file is not a cabinet");

  // Setting own on a record that already holds an FDI error switches the text to the own error.
  record.own = Cabinet::kErrorEncrypted;
  EXPECT_EQ(ErrorText(record), L"The CAB archive is encrypted but no decryption key was set.");

  record.Reset();
  record.SetFdi(FDIERROR_TARGET_FILE, ERROR_ACCESS_DENIED);
  const std::wstring text = ErrorText(record);
  const std::wstring head = L"Failure writing to target file\nError 5: ";
  EXPECT_EQ(text.compare(0, head.size(), head), 0) << testing::PrintToString(text);
  // The system message follows the head, and its trailing newline is removed.
  EXPECT_GT(text.size(), head.size());
  EXPECT_NE(text.back(), L'\n');
}

TEST(CabinetError, MissingExplanationsAndUnknownCodesHaveTheirOwnText) {
  ErrorRecord record;
  // A Win32 code without a system message gets a fixed sentence, with the code printed in decimal.
  record.SetFdi(FDIERROR_NONE, 0x2A1B3C4D);
  EXPECT_EQ(ErrorText(record),
            L"Success\nError 706427981: Microsoft has no explanation for this error code.");
  EXPECT_EQ(Cabinet::ErrorCodeText(12), L"Unknown error");
  EXPECT_EQ(Cabinet::ErrorCodeText(1001), L"Unknown error");
  EXPECT_EQ(Cabinet::ErrorCodeText(10), L"Cabinet returned on fdintNEXT_CABINET is incorrect");
}

}  // namespace
