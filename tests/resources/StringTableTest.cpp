#include "resources/StringTable.h"

#include <gtest/gtest.h>

namespace {

// The resource compiler reads escapes and doubled quotes: the texts come out
// as the message boxes show them.
TEST(StringTable, TextsComeOutAsWritten) {
  EXPECT_EQ(LoadResourceString(kStrTempFolderRepairAsk),
            L"检测到您当前系统临时文件夹出现异常,您是否选择修复?");
  EXPECT_EQ(LoadResourceString(kStrMessageCaption), L"Orv企业安全云-安装");
  EXPECT_EQ(LoadResourceString(kStrQuitWhileDownloading),
            L"Orv企业安全云正在下载，退出后将无法正常安装 \r\n\r\n您真的要退出吗？");
  EXPECT_EQ(LoadResourceString(kStrElevationCommand), L"执行路径：\"%s\" %s");
  EXPECT_EQ(LoadResourceString(9999), L"");
}

TEST(StringTable, FormatFillsPlaceholdersInOrderAndReadsNothingInTheArguments) {
  EXPECT_EQ(FormatResourceString(kStrElevationCommand, {L"C:\\a b\\setup.exe", L"/S %s %d"}),
            L"执行路径：\"C:\\a b\\setup.exe\" /S %s %d");
  EXPECT_EQ(FormatResourceString(kStrRequiredSpace, {L"2048", L"1.5 GB"}),
            L"所需空间：2048 MB（可用空间：1.5 GB）");
  // Too few arguments: the rest stays as written.
  EXPECT_EQ(FormatResourceString(kStrRequiredSpace, {L"2048"}), L"所需空间：2048 MB（可用空间：%s）");
  EXPECT_EQ(FormatResourceString(kStrProductName, {L"unused"}), L"Orv企业安全云");
}

}  // namespace
