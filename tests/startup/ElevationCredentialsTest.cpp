// The credential prompt step: both prompts through fake Credui functions,
// the guard, the result codes and the DOMAIN\name split; the real library
// is only loaded, never shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/Handle.h"
#include "startup/Credentials.h"
#include "startup/CredentialsCredUi.h"
#include "startup/SingleInstanceGuards.h"

namespace {

// The script each fake follows, together with everything the fakes observed; reset before each
// test.
struct PromptScript {
  DWORD promptResult = 0;
  bool unpackOk = true;
  DWORD unpackError = 0;
  std::wstring user = L"bob";
  std::wstring domain;
  std::wstring password = L"pw";
  // Seen by the fakes.
  int prompts = 0;
  int unpacks = 0;
  int frees = 0;
  bool guardHeldDuringPrompt = false;
  std::wstring message;
  std::wstring caption;
  // Starts with all bits set so that a prompt passing 0 is seen as written by the fake.
  DWORD flags = 0xFFFFFFFF;
  DWORD unpackFlags = 0;
  ULONG userChars = 0;
  ULONG passwordChars = 0;
  bool targetWasNull = false;
};
PromptScript g_script;
// The output buffer FakePromptWindows hands out; unpack and free check they receive this exact
// pointer.
BYTE g_outBuffer[16];

// Writes the text and a terminator, so the caller's buffer must hold size() + 1 chars.
void Copy(const std::wstring& text, wchar_t* buffer) {
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
}

// Notes whether the user-identity guard is held while the prompt is up, and its caption and
// message texts.
void NoteInfo(PCREDUI_INFOW info) {
  ++g_script.prompts;
  g_script.guardHeldDuringPrompt = CCheckMutex::Instance().Holds(kUserIdentityGuard);
  g_script.message = info->pszMessageText ? info->pszMessageText : L"";
  g_script.caption = info->pszCaptionText ? info->pszCaptionText : L"";
  EXPECT_EQ(info->hwndParent, nullptr);
  EXPECT_EQ(info->hbmBanner, nullptr);
}

// On a non-zero scripted result it returns that code with no output buffer; otherwise it hands out
// g_outBuffer for unpacking.
DWORD WINAPI FakePromptWindows(PCREDUI_INFOW info, DWORD, ULONG*, LPCVOID, ULONG, LPVOID* out,
                               ULONG* outSize, BOOL* save, DWORD flags) {
  NoteInfo(info);
  g_script.flags = flags;
  EXPECT_EQ(save, nullptr);
  if (g_script.promptResult != 0) return g_script.promptResult;
  *out = g_outBuffer;
  *outSize = sizeof(g_outBuffer);
  return 0;
}

// Never called in these tests; it is only needed to be present, since an API without pack fails
// with -1.
BOOL WINAPI FakePack(DWORD, LPWSTR, LPWSTR, PBYTE, DWORD*) { return FALSE; }

// Checks the capacities the caller offers, 513 chars for the user and 256 for domain and password,
// and on a scripted failure sets the scripted last error.
BOOL WINAPI FakeUnpack(DWORD flags, PVOID buffer, DWORD, LPWSTR user, DWORD* userChars,
                       LPWSTR domain, DWORD* domainChars, LPWSTR password, DWORD* passwordChars) {
  ++g_script.unpacks;
  g_script.unpackFlags = flags;
  EXPECT_EQ(buffer, g_outBuffer);
  EXPECT_EQ(*userChars, 513u);
  EXPECT_EQ(*domainChars, 256u);
  EXPECT_EQ(*passwordChars, 256u);
  if (!g_script.unpackOk) {
    SetLastError(g_script.unpackError);
    return FALSE;
  }
  Copy(g_script.user, user);
  Copy(g_script.domain, domain);
  Copy(g_script.password, password);
  return TRUE;
}

// Records a null target and the capacities the caller offers, then fills user and password
// directly without a separate unpack step.
DWORD WINAPI FakePromptClassic(PCREDUI_INFOW info, PCWSTR target, PCtxtHandle, DWORD,
                               PWSTR user, ULONG userChars, PWSTR password, ULONG passwordChars,
                               BOOL* save, DWORD flags) {
  NoteInfo(info);
  g_script.flags = flags;
  g_script.targetWasNull = target == nullptr;
  g_script.userChars = userChars;
  g_script.passwordChars = passwordChars;
  EXPECT_EQ(save, nullptr);
  if (g_script.promptResult != 0) return g_script.promptResult;
  Copy(g_script.user, user);
  Copy(g_script.password, password);
  return 0;
}

// Counted so the tests can see the output buffer is released exactly once.
void WINAPI FakeFree(LPVOID buffer) {
  EXPECT_EQ(buffer, g_outBuffer);
  ++g_script.frees;
}

CredUiApi WindowsApi() {
  CredUiApi api;
  api.windowsPrompt = true;
  api.promptWindows = FakePromptWindows;
  api.pack = FakePack;
  api.unpack = FakeUnpack;
  api.free = FakeFree;
  return api;
}

// Only the classic prompt and free are set, so the code under test takes the pre-Windows-6 path.
CredUiApi ClassicApi() {
  CredUiApi api;
  api.promptClassic = FakePromptClassic;
  api.free = FakeFree;
  return api;
}

class CredentialPrompt : public testing::Test {
 protected:
  void SetUp() override { g_script = PromptScript(); }
  // After every test the guard must be released, whether the prompt succeeded, failed or was never
  // shown.
  void TearDown() override { EXPECT_FALSE(CCheckMutex::Instance().Holds(kUserIdentityGuard)); }
};

// The typed "CORP\\alice" is split into domain CORP and user alice; success leaves the last error
// at 0.
TEST_F(CredentialPrompt, WindowsPromptFillsAndSplitsTheAccount) {
  g_script.user = L"CORP\\alice";
  Credentials entered;
  EXPECT_EQ(PromptForCredentials(WindowsApi(), L"执行路径：\"C:\\a.exe\" /admin=2", &entered), 0);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(entered.user, L"alice");
  EXPECT_EQ(entered.domain, L"CORP");
  EXPECT_EQ(entered.password, L"pw");
  EXPECT_EQ(g_script.message, L"执行路径：\"C:\\a.exe\" /admin=2");
  EXPECT_EQ(g_script.caption, L"请输入您的windows管理员账号密码");
  EXPECT_EQ(g_script.flags, 0u);
  EXPECT_EQ(g_script.unpackFlags, 1u);  // protected credentials
  EXPECT_EQ(g_script.frees, 1);
  EXPECT_TRUE(g_script.guardHeldDuringPrompt);
}

TEST_F(CredentialPrompt, ClassicPromptBeforeWindows6) {
  g_script.user = L"HQ\\carol";
  Credentials entered;
  EXPECT_EQ(PromptForCredentials(ClassicApi(), L"m", &entered), 0);
  EXPECT_EQ(entered.user, L"carol");
  EXPECT_EQ(entered.domain, L"HQ");
  EXPECT_EQ(entered.password, L"pw");
  EXPECT_EQ(g_script.flags, 0x40082u);
  EXPECT_TRUE(g_script.targetWasNull);
  EXPECT_EQ(g_script.userChars, 513u);
  EXPECT_EQ(g_script.passwordChars, 256u);
  EXPECT_EQ(g_script.caption, L"请输入您的windows管理员账号密码");
  EXPECT_TRUE(g_script.guardHeldDuringPrompt);
}

// Each failure is both the return value and the last error; an unpack failure that sets no error
// becomes -1, and the credentials stay empty.
TEST_F(CredentialPrompt, FailuresGiveTheirCodeAsResultAndLastError) {
  struct Row {
    const char* name;
    bool windows;
    DWORD promptResult;
    bool unpackOk;
    DWORD unpackError;
    int expected;
  };
  const Row rows[] = {
      {"windows cancelled", true, ERROR_CANCELLED, true, 0, 1223},
      {"windows unpack fails", true, 0, false, ERROR_INSUFFICIENT_BUFFER, 122},
      {"windows unpack fails silently", true, 0, false, 0, -1},
      {"classic cancelled", false, ERROR_CANCELLED, true, 0, 1223},
      {"classic other error", false, ERROR_INVALID_FLAGS, true, 0, 1004},
  };
  for (const Row& row : rows) {
    g_script = PromptScript();
    g_script.promptResult = row.promptResult;
    g_script.unpackOk = row.unpackOk;
    g_script.unpackError = row.unpackError;
    Credentials entered;
    EXPECT_EQ(PromptForCredentials(row.windows ? WindowsApi() : ClassicApi(), L"m", &entered),
              row.expected)
        << row.name;
    EXPECT_EQ(static_cast<int>(GetLastError()), row.expected) << row.name;
    EXPECT_TRUE(entered.user.empty() && entered.password.empty()) << row.name;
    EXPECT_FALSE(CCheckMutex::Instance().Holds(kUserIdentityGuard)) << row.name;
  }
}

// A Windows API missing pack and an empty CredUiApi both fail with -1 before any prompt is shown.
TEST_F(CredentialPrompt, MissingFunctionsFailWithMinusOne) {
  CredUiApi windows = WindowsApi();
  windows.pack = nullptr;
  CredUiApi classic;
  for (const CredUiApi& api : {windows, classic}) {
    Credentials entered;
    EXPECT_EQ(PromptForCredentials(api, L"m", &entered), -1);
    EXPECT_EQ(g_script.prompts, 0);
  }
}

// Any handle to a mutex of the guard's name makes the guard busy, so the call refuses with -2 and
// no prompt.
TEST_F(CredentialPrompt, BusyGuardRefusesWithMinusTwo) {
  // Another installer holds the guard (a handle of our own stands in).
  const CHandle other(CreateMutexW(nullptr, FALSE, kUserIdentityGuard));
  ASSERT_TRUE(other.Valid());
  Credentials entered;
  EXPECT_EQ(PromptForCredentials(WindowsApi(), L"m", &entered), -2);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(-2));
  EXPECT_EQ(g_script.prompts, 0);
}

// Splits at the first backslash and replaces any given domain; an empty prefix yields ".", and
// names without a backslash, such as user@domain forms, keep both values.
TEST(SplitDomainUser, Table) {
  struct Row {
    const wchar_t* user;
    const wchar_t* domain;
    const wchar_t* expectedUser;
    const wchar_t* expectedDomain;
  };
  const Row rows[] = {
      {L"bob", L"", L"bob", L""},
      {L"bob", L"KEPT", L"bob", L"KEPT"},
      {L"CORP\\bob", L"", L"bob", L"CORP"},
      {L"CORP\\bob", L"OTHER", L"bob", L"CORP"},
      {L"\\bob", L"", L"bob", L"."},
      {L"A\\B\\c", L"", L"B\\c", L"A"},
      {L"bob@corp.example", L"", L"bob@corp.example", L""},
  };
  for (const Row& row : rows) {
    std::wstring user = row.user;
    std::wstring domain = row.domain;
    SplitDomainUser(&user, &domain);
    EXPECT_EQ(user, row.expectedUser) << testing::PrintToString(std::wstring(row.user));
    EXPECT_EQ(domain, row.expectedDomain) << testing::PrintToString(std::wstring(row.user));
  }
}

TEST(CredUiLibrary, LoadsFromTheSystemFolderAndResolvesThePromptOfThisSystem) {
  const CCredUiLibrary library;
  ASSERT_TRUE(library.Loaded());
  const CredUiApi& api = library.Api();
  // Which prompt is resolved depends on the running system, so only the functions of that path are
  // required.
  if (api.windowsPrompt) {
    EXPECT_NE(api.promptWindows, nullptr);
    EXPECT_NE(api.pack, nullptr);
    EXPECT_NE(api.unpack, nullptr);
  } else {
    EXPECT_NE(api.promptClassic, nullptr);
  }
  EXPECT_NE(api.free, nullptr);
}

TEST(CredUiLibrary, SystemLibraryLoaderRefusesUnknownNames) {
  const HMODULE missing = LoadSystemLibrary(L"NoSuchOrvLibrary.dll");
  EXPECT_EQ(missing, nullptr);
  // Released only if it unexpectedly loaded, so a failing check does not leak the module.
  if (missing) FreeLibrary(missing);
}

}  // namespace
