#pragma once

// String ids of the start-up checks' messages and their texts, used when
// the string table does not carry them.
enum StartupMessageId : unsigned {
  kStrTempFolderRepairAsk = 191,
  kStrTempFolderRepairFailed = 192,
  kStrTempFolderNotRepaired = 193,
};

struct StartupMessageFallback {
  unsigned id;
  const wchar_t* text;
};

constexpr StartupMessageFallback kStartupMessageFallbacks[] = {
    {kStrTempFolderRepairAsk, L"检测到您当前系统临时文件夹出现异常,您是否选择修复?"},
    {kStrTempFolderRepairFailed, L"临时文件夹修复失败"},
    {kStrTempFolderNotRepaired, L"由于系统临时文件夹没有得到修复,无法继续安装"},
};
