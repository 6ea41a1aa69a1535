// The real firewall COM objects under Wine: the calls answer (Wine's rule
// store keeps nothing) and never crash, with or without COM on the thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "common/ComPtr.h"
#include "firewall/Firewall.h"
#include "firewall/FirewallComStores.h"
#include "tests/support/TestFiles.h"

namespace {

// All tests share this rule name, and each test removes it before finishing.
const std::wstring kName = L"OrvGuardsTest firewall rule";

// The full path of the running test executable, used as the program the rule lets through.
std::wstring ThisProgram() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// Prints the HRESULT as eight hex digits. Most results are printed rather than checked, because
// the platform's store does not keep what it accepts.
void Report(const char* what, HRESULT hr) {
  std::printf("%s: 0x%08lx\n", what, static_cast<unsigned long>(hr));
}

TEST(FirewallCom, RuleStoreAnswers) {
  CFirewallPolicy2Store store;
  FirewallRule rule;
  rule.name = kName;
  rule.applicationName = ThisProgram();
  const HRESULT added = store.Add(rule);
  Report("FwPolicy2 add", added);
  Report("FwPolicy2 remove", store.Remove(kName));
  // Shows what removing a rule that is already gone answers.
  Report("FwPolicy2 remove again", store.Remove(kName));
  EXPECT_EQ(added, S_OK) << "Wine accepts the rule (without storing it)";
}

TEST(FirewallCom, ProfileStoreAnswers) {
  CFirewallMgrStore store;
  AuthorizedApplication application;
  application.name = kName;
  application.imageFileName = ThisProgram();
  const HRESULT added = store.Add(application);
  Report("FwMgr add", added);
  AuthorizedApplication found;
  Report("FwMgr find", store.Find(application.imageFileName, &found));
  // Removes the entry from profile types 0, 1 and 2 in turn, printing each answer.
  for (long type : {0L, 1L, 2L}) Report("FwMgr remove", store.Remove(type, application.imageFileName));
  EXPECT_TRUE(SUCCEEDED(added)) << "Wine's authorised-application list accepts the entry";
}

TEST(FirewallCom, PublicCallsAnswerWithAndWithoutComOnTheThread) {
  const std::wstring path = ThisProgram();
  bool added = false, removed = false;
  {
    // COM is initialised only for this block's lifetime.
    CComScope com;
    added = AddFirewallException(path, kName);
    removed = RemoveFirewallException(path, kName);
  }
  std::printf("with COM: add %d remove %d\n", added, removed);
  EXPECT_TRUE(added);

  // The teardown removes the rule after COM has been left.
  std::thread bare([&] {
    added = AddFirewallException(path, kName);
    removed = RemoveFirewallException(path, kName);
  });
  bare.join();
  std::printf("without COM: add %d remove %d\n", added, removed);
  EXPECT_TRUE(added);
}

TEST(FirewallCom, UnknownProgIdFailsCleanly) {
  CComScope com;
  void* object = nullptr;
  EXPECT_TRUE(FAILED(CreateByProgId(L"HNetCfg.NoSuchObject", IID_IUnknown, &object)));
  // On failure the out pointer must be left null.
  EXPECT_EQ(object, nullptr);
}

}  // namespace
