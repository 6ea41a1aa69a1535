// How the demo client setup reads the command line the installer writes.
#include "testing/client_setup/SetupCommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads |arguments| into default options, so each case starts clean.
SetupOptions Read(const std::wstring& arguments) {
  SetupOptions options;
  ReadSetupSwitches(arguments, &options);
  return options;
}

HWND Handle(UINT_PTR value) { return reinterpret_cast<HWND>(value); }

struct FolderCase {
  const wchar_t* arguments;
  const wchar_t* folder;
};

// The folder runs from the last "/D=" to the end of the line: blanks inside it are kept, blanks at
// the end are dropped, and so is a final backslash unless the folder is a drive root. Quotes are
// removed and an "=" inside the path stays. "/ND=" and a "/D=" glued to an earlier value do not
// count.
TEST(SetupCommandLine, FolderRunsToTheEndAndOnlyTheLastFolderSwitchCounts) {
  const FolderCase cases[] = {
      {L"/S /Show /NOTIFYWND=65566  /D=C:\\Temp\\Orv Client With Blanks",
       L"C:\\Temp\\Orv Client With Blanks"},
      {L"/D=C:\\Orv", L"C:\\Orv"},
      {L"/s  /d=C:\\Program Files\\Orv  ", L"C:\\Program Files\\Orv"},
      {L"/S  /D=C:\\Orv Client\\", L"C:\\Orv Client"},
      {L"/S  /D=C:\\", L"C:\\"},
      {L"/S  /D=\"C:\\Quoted Folder\"", L"C:\\Quoted Folder"},
      {L"/S  /D=C:\\a=b\\c d", L"C:\\a=b\\c d"},
      {L"/S  /D=D:\\Orv 企业版\\客户端", L"D:\\Orv 企业版\\客户端"},
      {L"/D=C:\\Old /S /NOTIFYWND=7  /D=C:\\New Folder", L"C:\\New Folder"},
      {L"/S /ND=C:\\x /NOTIFYWND=7", L""},
      {L"/S /X=a/D=C:\\x", L""},
      {L"/S /NOTIFYWND=7", L""},
      {L"", L""},
  };
  for (const FolderCase& c : cases) {
    EXPECT_EQ(Read(c.arguments).folder, c.folder) << c.arguments;
  }
}

// The program path and the unknown /channel and /Extra switches are skipped, and the keys match in
// any case.
TEST(SetupCommandLine, KeysInAnyCaseUnknownOnesIgnored) {
  const SetupOptions options = Read(
      L"C:\\installer\\OrvEntInstaller.exe /channel=ent /s /SHOW /Extra "
      L"/notifywnd=123456  /D=C:\\Orv");
  EXPECT_TRUE(options.silent);
  EXPECT_TRUE(options.show);
  EXPECT_EQ(options.notifyWindow, Handle(123456));
  EXPECT_EQ(options.folder, L"C:\\Orv");
  EXPECT_FALSE(options.crash || options.fail || options.noMutex || options.postMessages ||
               options.noEnd);
}

// The window shows with /Show, or whenever /S is missing; /Show=0 turns it off, so a line with
// only /NOTIFYWND and /D shows it.
TEST(SetupCommandLine, WindowShownOnRequestOrWhenNotSilent) {
  const struct {
    const wchar_t* arguments;
    bool shows;
  } cases[] = {
      {L"/S  /D=C:\\Orv", false},          {L"/S /Show  /D=C:\\Orv", true},
      {L"/S /Show=0  /D=C:\\Orv", false},  {L"/Show  /D=C:\\Orv", true},
      {L"/NOTIFYWND=5  /D=C:\\Orv", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.arguments).ShowsWindow(), c.shows) << c.arguments;
}

// Only a plain decimal that fits is taken; an empty value, hex, a sign, trailing letters or an
// overflow all give a null handle.
TEST(SetupCommandLine, NotifyWindowIsADecimalHandleOrNone) {
  const struct {
    const wchar_t* arguments;
    UINT_PTR handle;
  } cases[] = {
      {L"/NOTIFYWND=65566", 65566},
      {L"/NOTIFYWND=0", 0},
      {L"/NOTIFYWND=", 0},
      {L"/NOTIFYWND=0x1234", 0},
      {L"/NOTIFYWND=-5", 0},
      {L"/NOTIFYWND=12ab", 0},
      {L"/NOTIFYWND=99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.arguments).notifyWindow, Handle(c.handle)) << c.arguments;
  }
}

TEST(SetupCommandLine, MisbehaviourSwitches) {
  const SetupOptions options = Read(
      L"/TestNoMutex /testcrash /TESTFAIL /TestMessages /TestNoEnd /TestHang=3 "
      L"/TestStepDelay=250  /D=C:\\Orv");
  EXPECT_TRUE(options.noMutex);
  EXPECT_TRUE(options.crash);
  EXPECT_TRUE(options.fail);
  EXPECT_TRUE(options.postMessages);
  EXPECT_TRUE(options.noEnd);
  EXPECT_EQ(options.hangSeconds, 3u);
  EXPECT_EQ(options.stepDelayMs, 250u);

  // "=0" turns a switch off, and a non-numeric or negative number leaves the count at 0.
  const SetupOptions off = Read(L"/TestCrash=0 /TestHang=x /TestStepDelay=-1  /D=C:\\Orv");
  EXPECT_FALSE(off.crash);
  EXPECT_EQ(off.hangSeconds, 0u);
  EXPECT_EQ(off.stepDelayMs, 0u);
}

// A second call adds to the options of the first, so /TestFail from the environment survives the
// command line.
TEST(SetupCommandLine, LaterTextAddsToEarlierSwitches) {
  SetupOptions options;
  ReadSetupSwitches(L"/TestFail", &options);
  ReadSetupSwitches(L"/S /NOTIFYWND=9  /D=C:\\Orv", &options);
  EXPECT_TRUE(options.fail);
  EXPECT_TRUE(options.silent);
  EXPECT_EQ(options.folder, L"C:\\Orv");
}

// The arguments start right after the program name, leading blank included; a quoted name may
// contain blanks, and a bare name with nothing after it gives an empty string.
TEST(SetupCommandLine, ArgumentsFollowTheProgramName) {
  const struct {
    const wchar_t* commandLine;
    const wchar_t* arguments;
  } cases[] = {
      {L"\"C:\\Program Files\\Setup\\ClientSetup.exe\" /S  /D=C:\\Orv", L" /S  /D=C:\\Orv"},
      {L"C:\\Setup\\ClientSetup.exe /S  /D=C:\\Orv", L" /S  /D=C:\\Orv"},
      {L"\"C:\\Setup\\ClientSetup.exe\"", L""},
      {L"ClientSetup.exe", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ArgumentsOf(c.commandLine), c.arguments) << c.commandLine;
}

}  // namespace
