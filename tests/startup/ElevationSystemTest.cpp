// The elevation check's system calls as Wine answers them: the token is an
// elevated administrator's, the machine key is writable, and a launch as
// another user fails without an error of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/Handle.h"
#include "common/Registry.h"
#include "config/CommandParser.h"
#include "startup/Elevation.h"
#include "startup/ElevationSystem.h"
#include "startup/ElevationToken.h"
#include "startup/RunAsUser.h"
#include "startup/SingleInstanceGuards.h"
#include "tests/support/ScopedOverrides.h"

namespace {

// This is the machine-wide key the write probe targets, and the key AnyProbeValueLeft searches for
// leftovers.
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Walks every value name under the uninstall key and reports whether any name still starts with
// the probe prefix. A key that can't be opened counts as none left.
bool AnyProbeValueLeft() {
  CRegKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kUninstallKey)) return false;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    // Reset on every pass, because RegEnumValueW overwrites the count with the length of the name
    // it just wrote.
    DWORD chars = 256;
    // Any result but success ends the scan with false, including the end of the values.
    if (RegEnumValueW(key.Get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      return false;
    }
    // rfind at position 0 serves as a prefix test.
    if (std::wstring(name).rfind(L"OrvEntInstall_", 0) == 0) return true;
  }
}

TEST(ElevationToken, WineRunsAnElevatedAdministrator) {
  EXPECT_TRUE(IsAdministratorsMember());
  EXPECT_FALSE(IsProcessNotElevated(GetCurrentProcess()));
}

TEST(ElevationToken, UnreadableTokenCountsAsNotLimited) {
  // With a null handle no token can be read, and the check then answers false, meaning not
  // limited.
  EXPECT_FALSE(IsProcessNotElevated(nullptr));
}

TEST(ElevationToken, UninstallKeyIsWritableAndTheProbeGoes) {
  // The write check must also delete its probe value again, which the next line confirms.
  EXPECT_TRUE(CanWriteMachineUninstallKey());
  EXPECT_FALSE(AnyProbeValueLeft());
}

TEST(ElevationToken, ProbeValueName) {
  // Four numbers follow the prefix, separated by underscores. The first field carries 64-bit
  // values such as 5000000000, which is beyond 32 bits.
  EXPECT_EQ(UninstallProbeValueName(1700000000LL, 42, 123456, 7),
            L"OrvEntInstall_1700000000_42_123456_7");
  EXPECT_EQ(UninstallProbeValueName(5000000000LL, 1, 0, 2), L"OrvEntInstall_5000000000_1_0_2");
}

TEST(RunAsUser, DomainDecision) {
  struct Row {
    const wchar_t* given;
    const wchar_t* current;
    bool other;
    const wchar_t* effective;
  };
  // Per the rows, domain comparison ignores case. An empty given domain counts as other when the
  // current one isn't empty. The effective domain falls back to the current one only when none is
  // given.
  const Row rows[] = {
      {L"CORP", L"CORP", false, L"CORP"},
      {L"corp", L"CORP", false, L"corp"},
      {L"HQ", L"CORP", true, L"HQ"},
      {L"", L"CORP", true, L"CORP"},  // decided before the domain is filled in
      {L"", L"", false, L""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsOtherDomain(row.given, row.current), row.other) << row.given << "|" << row.current;
    EXPECT_EQ(EffectiveDomain(row.given, row.current), row.effective);
  }
}

TEST(RunAsUser, BusyGuardRefusesWithMinusTwo) {
  // Creating the named mutex outside CCheckMutex, without owning it, is already enough to make the
  // guard count as busy.
  const CHandle other(CreateMutexW(nullptr, FALSE, kCreateProcessWithLoginGuard));
  ASSERT_TRUE(other.Valid());
  EXPECT_FALSE(LaunchAsUser(L"nobody", L"", L"pw", L"C:\\windows\\system32\\cmd.exe", L"/c exit"));
  // -2 read as a DWORD is the busy-guard code, and ShowElevationError keeps quiet about it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(-2));
}

TEST(RunAsUser, FailedLaunchKeepsAnErrorAndReleasesTheGuard) {
  // Wine's CreateProcessWithLogonW fails without setting an error: the
  // launch must still leave one for its caller's message.
  for (const wchar_t* domain : {L"", L"NoSuchDomain"}) {
    SCOPED_TRACE(testing::Message() << "domain " << testing::PrintToString(std::wstring(domain)));
    // Cleared first, so a nonzero error afterwards can only come from LaunchAsUser.
    SetLastError(0);
    const bool started = LaunchAsUser(L"nobody", domain, L"pw",
                                      L"C:\\windows\\system32\\cmd.exe", L"/c exit");
    const DWORD error = GetLastError();
    EXPECT_FALSE(started) << "Wine cannot start a process as another user";
    EXPECT_NE(error, 0u);
    // The guard must be released on failure too, or the next launch would be refused with -2.
    EXPECT_FALSE(CCheckMutex::Instance().Holds(kCreateProcessWithLoginGuard));
  }
}

TEST(SystemElevation, ExecutablePathIsThisProgram) {
  CSystemElevation system;
  const std::wstring path = system.ExecutablePath();
  const std::wstring tail = L"elevation_tests.exe";
  ASSERT_GE(path.size(), tail.size());
  // Only the tail is compared, since the folder the tests run from varies.
  EXPECT_EQ(path.compare(path.size() - tail.size(), tail.size(), tail), 0);
}

TEST(SystemElevation, ElevatedAdministratorRunsHereAndKeepsItsSwitches) {
  CScopedValue<CCommandParser> switches(CCommandParser::Global());
  CCommandParser::Global().Parse(L"/admin=1 /x", L"C:\\dl\\OrvEntInstaller.exe");
  // For an elevated administrator the check answers false and the run continues in this process.
  // The switches must come back unchanged from ToString.
  EXPECT_FALSE(RunElevationCheck());
  EXPECT_EQ(CCommandParser::Global().ToString(), L"/admin=1 /x");
}

}  // namespace
