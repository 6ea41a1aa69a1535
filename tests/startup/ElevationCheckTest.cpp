// The elevation decision against a fake system: token facts, /admin depth
// and credentials in, the launch (or none) and the error codes out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SecureWipe.h"
#include "config/CommandParser.h"
#include "startup/Elevation.h"
#include "tests/support/ScopedOverrides.h"

namespace {

// The path the fake reports as its own executable; both launch methods check that they receive
// exactly this path.
const wchar_t kExe[] = L"C:\\dl\\OrvEntInstaller.exe";
// The password used by the rows; the test fails if it ever appears in relaunch parameters or
// prompt text.
const wchar_t kSecret[] = L"s3cret";

// A scripted system: the public fields set the token facts and the answers, and the methods record
// which of the prompt and launch paths ran and with what.
class FakeElevationSystem : public IElevationSystem {
 public:
  // Facts and answers.
  bool admin = false;
  bool limited = false;
  bool canWrite = false;
  int promptResult = 0;
  // Handed back through PromptForCredentials only when promptResult is 0, so a cancelled prompt
  // leaves the caller's credentials untouched.
  Credentials typed{L"bob", L"CORP", kSecret};
  int userLaunchResult = 0;
  int elevatedLaunchResult = 0;

  // What happened.
  std::wstring action;  // "", "elevated", "user", "prompt+user", "prompt"
  std::wstring parameters;
  std::wstring promptMessage;
  Credentials launchedAs;
  std::vector<int> errors;
  bool probedKey = false;

  bool IsAdministratorsMember() override { return admin; }
  bool IsProcessNotElevated() override { return limited; }
  // Records whether the last-resort check on the machine uninstall key ran at all.
  bool CanWriteMachineUninstallKey() override {
    probedKey = true;
    return canWrite;
  }
  std::wstring ExecutablePath() override { return kExe; }
  int PromptForCredentials(const std::wstring& message, Credentials* entered) override {
    action = L"prompt";
    promptMessage = message;
    if (promptResult == 0) *entered = typed;
    return promptResult;
  }
  int LaunchAsUser(const Credentials& account, const std::wstring& exePath,
                   const std::wstring& params) override {
    // A user launch after a prompt is recorded as "prompt+user"; a launch with credentials from
    // the command line is plain "user".
    action = action == L"prompt" ? L"prompt+user" : L"user";
    EXPECT_EQ(exePath, kExe);
    launchedAs = account;
    parameters = params;
    return userLaunchResult;
  }
  int LaunchElevated(const std::wstring& exePath, const std::wstring& params) override {
    action = L"elevated";
    EXPECT_EQ(exePath, kExe);
    parameters = params;
    return elevatedLaunchResult;
  }
  void ShowElevationError(int code) override { errors.push_back(code); }
};

// One row of the decision table; launchResult drives the prompt, the user launch and the elevated
// launch alike.
struct Row {
  const char* name;
  const wchar_t* commandLine;
  bool admin;
  bool limited;
  bool canWrite;
  // A non-zero value stops at the first of these, e.g. StandardAtDepth1Cancels gets 1223 from the
  // prompt and never launches.
  int launchResult;  // the answer of whichever launch or prompt happens
  // True whenever this process should stop, including refusals that only report -1.
  bool handedOver;
  const wchar_t* action;
  const wchar_t* parameters;
  std::vector<int> errors;
};

// The /admin depth counts relaunches: a standard user at depth 0 is relaunched elevated with
// /admin=1 prepended, at depth 1 is prompted and relaunched as the typed user with /admin=2, and
// at depth 2 or more only a writable machine key lets it run here, otherwise error -1. A limited
// administrator follows the same path but already stops after depth 1.
const Row kRows[] = {
    // Administrator in an elevated process: runs here, whatever the switches.
    {"AdminElevated", L"", true, false, false, 0, false, L"", L"", {}},
    {"AdminElevatedWithCredentials", L"/USER=bob /PASSWORD=s3cret", true, false, false, 0, false,
     L"", L"", {}},
    {"AdminElevatedAtDepth1", L"/admin=1", true, false, false, 0, false, L"", L"", {}},
    {"AdminElevatedAtDepth2", L"/admin=2", true, false, false, 0, false, L"", L"", {}},
    // Limited administrator: the elevation prompt once, then the last resort.
    {"LimitedAdmin", L"/x", true, true, false, 0, true, L"elevated", L"/admin=1 /x", {}},
    {"LimitedAdminAtDepth0Writable", L"/admin=0", true, true, true, 0, false, L"", L"", {}},
    {"LimitedAdminAtDepth1Writable", L"/admin=1", true, true, true, 0, false, L"", L"", {}},
    {"LimitedAdminAtDepth1Refused", L"/admin=1", true, true, false, 0, true, L"", L"", {-1}},
    {"LimitedAdminCancelsPrompt", L"/x", true, true, false, 1223, true, L"elevated",
     L"/admin=1 /x",
     {1223}},
    // Standard user.
    {"StandardFirstCopy", L"/x", false, false, false, 0, true, L"elevated", L"/admin=1 /x",
     {}},
    {"StandardAtDepth0", L"/admin=0", false, false, false, 0, true, L"elevated", L"/admin=1", {}},
    {"StandardAdminWithoutValue", L"/admin", false, false, false, 0, true, L"elevated",
     L"/admin=1", {}},
    {"StandardAtDepth1", L"/admin=1 /corp=1", false, false, false, 0, true, L"prompt+user",
     L"/admin=2 /corp=1", {}},
    {"StandardAtDepth1Cancels", L"/admin=1", false, false, false, 1223, true, L"prompt", L"",
     {1223}},
    {"StandardAtDepth2Writable", L"/admin=2", false, false, true, 0, false, L"", L"", {}},
    {"StandardAtDepth2Refused", L"/admin=2", false, false, false, 0, true, L"", L"", {-1}},
    {"StandardAtDepth5Refused", L"/admin=5 /USER=bob /PASSWORD=s3cret", false, false, false, 0,
     true, L"", L"", {-1}},
    {"StandardElevationFails", L"/x", false, true, false, 5, true, L"elevated",
     L"/admin=1 /x", {5}},
    // Credentials on the command line: launched directly, /admin unchanged.
    {"GivenUserAndPassword", L"/USER=bob /PASSWORD=s3cret /DOMAIN=CORP /x", false, false, false,
     0, true, L"user", L"/x", {}},
    {"GivenUserAndEncodedPassword", L"/admin=1 /USER=bob /PASSWORDENC=czNjcmV0", false, false,
     false, 0, true, L"user", L"/admin=1", {}},
    {"GivenUserLaunchFails", L"/USER=bob /PASSWORD=s3cret", false, false, false, 1326, true,
     L"user", L"", {1326}},
    {"GivenUserWithoutPassword", L"/USER=bob /x", false, false, false, 0, true, L"elevated",
     L"/admin=1 /x", {}},
    {"GivenUserWithBadEncodedPassword", L"/USER=bob /PASSWORDENC=%%%", false, false, false, 0,
     true, L"elevated", L"/admin=1", {}},
};

class ElevationDecision : public testing::TestWithParam<Row> {};

// Each row's switches are parsed from its command line and the fake is primed with its facts, then
// the call's result and everything the fake recorded are compared.
TEST_P(ElevationDecision, HandsOverAsTheTokenAndDepthSay) {
  const Row& row = GetParam();
  CCommandParser switches;
  switches.Parse(row.commandLine, L"C:\\dl\\OrvEntInstaller.exe");
  FakeElevationSystem system;
  system.admin = row.admin;
  system.limited = row.limited;
  system.canWrite = row.canWrite;
  system.promptResult = row.launchResult;
  system.userLaunchResult = row.launchResult;
  system.elevatedLaunchResult = row.launchResult;

  EXPECT_EQ(RunElevationCheck(system, switches), row.handedOver);
  EXPECT_EQ(system.action, row.action);
  EXPECT_EQ(system.parameters, row.parameters);
  EXPECT_EQ(system.errors, row.errors);
  // The password never reaches a command line or a prompt's text.
  EXPECT_EQ(system.parameters.find(kSecret), std::wstring::npos);
  EXPECT_EQ(system.promptMessage.find(kSecret), std::wstring::npos);
}

// Names each instance after its row, so a failure shows which case broke.
INSTANTIATE_TEST_SUITE_P(Table, ElevationDecision, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

// /USER without a password counts as no credentials, so the depth-1 path prompts; the message
// quotes the executable path and the parameters the relaunch gets, with /USER removed and the
// depth raised to 2.
TEST(ElevationHandOver, PromptNamesThePathAndParametersAndLaunchesTheTypedUser) {
  CCommandParser switches;
  switches.Parse(L"/admin=1 /USER=bob /corp=1", L"C:\\dl\\OrvEntInstaller.exe");
  FakeElevationSystem system;
  system.typed = Credentials(L"alice", L"HQ", L"typed-pw");
  EXPECT_TRUE(RunElevationCheck(system, switches));
  // Chinese label ahead of the quoted path and the relaunch parameters.
  EXPECT_EQ(system.promptMessage,
            L"执行路径：\"C:\\dl\\OrvEntInstaller.exe\" /admin=2 /corp=1");
  EXPECT_EQ(system.launchedAs.user, L"alice");
  EXPECT_EQ(system.launchedAs.domain, L"HQ");
  EXPECT_EQ(system.launchedAs.password, L"typed-pw");
}

// Credentials given as switches are launched directly, the encoded password decoding to kSecret,
// and every credential switch is removed so only /S is passed on.
TEST(ElevationHandOver, GivenCredentialsAreLaunchedAndRemovedFromTheSwitchMap) {
  CCommandParser switches;
  switches.Parse(L"/USER=bob /PASSWORDENC=czNjcmV0 /DOMAIN=CORP /S",
                 L"C:\\dl\\OrvEntInstaller.exe");
  FakeElevationSystem system;
  EXPECT_TRUE(RunElevationCheck(system, switches));
  EXPECT_EQ(system.launchedAs.user, L"bob");
  EXPECT_EQ(system.launchedAs.domain, L"CORP");
  EXPECT_EQ(system.launchedAs.password, kSecret);
  for (const wchar_t* key : {L"/USER", L"/PASSWORD", L"/PASSWORDENC", L"/DOMAIN"}) {
    EXPECT_FALSE(switches.HasKey(key)) << key;
  }
  EXPECT_EQ(switches.ToString(), L"/S");
}

// When both password switches are present the plain one is used, and both are still removed from
// the map.
TEST(ElevationHandOver, PlainPasswordWinsOverTheEncodedOne) {
  CCommandParser switches;
  switches.Parse(L"/USER=bob /PASSWORD=plain /PASSWORDENC=czNjcmV0", L"C:\\x.exe");
  const Credentials taken = TakeCredentialSwitches(switches);
  EXPECT_EQ(taken.password, L"plain");
  EXPECT_EQ(switches.ToString(), L"");
}

// At depth 0 an elevated relaunch is still possible, so the key is never probed.
TEST(ElevationHandOver, LastResortProbesTheKeyOnlyWhenNoRelaunchIsLeft) {
  CCommandParser switches;
  switches.Parse(L"/x", L"C:\\x.exe");
  FakeElevationSystem system;
  RunElevationCheck(system, switches);
  EXPECT_FALSE(system.probedKey);
}

// The switch map's own buffers of the password switches are zeroed before
// they are freed: the wipe observer sees each of them, still in place, all
// zero. The values are long enough to live on the heap.
struct SeenWipe {
  // Address of the buffer as the observer saw it; compared by value only, never read after the
  // wipe.
  const wchar_t* buffer;
  // Whether every character was already zero when the observer was called.
  bool zero;
};
// Cleared before each case, so only wipes of that case are searched.
std::vector<SeenWipe> g_wipes;

// Checks all chars at the moment of the call, so a buffer zeroed only later would count as not
// wiped.
void NoteWipe(const wchar_t* buffer, size_t chars) {
  bool zero = true;
  for (size_t i = 0; i < chars; ++i) zero = zero && buffer[i] == L'\0';
  g_wipes.push_back({buffer, zero});
}

// True only if the same address was reported with all chars zero; a copy wiped elsewhere does not
// match.
bool WipedInPlace(const wchar_t* buffer) {
  for (const SeenWipe& wipe : g_wipes) {
    if (wipe.buffer == buffer && wipe.zero) return true;
  }
  return false;
}

// Both cases write the switch names in mixed case; the parser finds them under upper-case keys and
// removes them by name regardless of case.
TEST(CredentialSwitches, RemovedPasswordValuesAreWipedInPlace) {
  const struct {
    const char* name;
    const wchar_t* commandLine;
    void (*remove)(CCommandParser&);
  } cases[] = {
      {"taken for the hand-over",
       L"/user=bob /Password=plain-password-on-the-heap /PASSWORDENC=cGuznE2inHLvl1yvspYuj12dwOprDMrjCZF= /S",
       [](CCommandParser& s) { TakeCredentialSwitches(s); }},
      {"removed by name in another case",
       L"/PASSWORD=plain-password-on-the-heap /passwordenc=cGuznE2inHLvl1yvspYuj12dwOprDMrjCZF= /S",
       [](CCommandParser& s) {
         s.Remove(L"/password");
         s.Remove(L"/PasswordEnc");
       }},
  };
  for (const auto& c : cases) {
    CCommandParser switches;
    switches.Parse(c.commandLine, kExe);
    // Pointers to the map's own value buffers, taken before removal so the observer's addresses
    // can be matched against them.
    const wchar_t* plain = switches.Entries().find(L"/PASSWORD")->second.data();
    const wchar_t* encoded = switches.Entries().find(L"/PASSWORDENC")->second.data();
    g_wipes.clear();
    {
      // The observer is installed only for this scope and restored when it ends.
      CScopedOverride observer(SetWipeObserverForTesting, NoteWipe);
      c.remove(switches);
    }
    EXPECT_TRUE(WipedInPlace(plain)) << c.name;
    EXPECT_TRUE(WipedInPlace(encoded)) << c.name;
    EXPECT_EQ(switches.ToString(), L"/S") << c.name;
  }
}

}  // namespace
