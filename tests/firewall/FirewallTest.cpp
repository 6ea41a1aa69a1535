// The firewall exception logic of both variants, on fake stores.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <vector>

#include "firewall/Firewall.h"

namespace {

const std::wstring kPath = L"C:\\dl\\OrvEntInstaller.exe";
const std::wstring kName = L"Orv企业安全云-安装";

// Logs each call, keeps rules only on success and can throw from Add. Its fields set what each
// call answers.
class CFakeRuleStore : public IFirewallRuleStore {
 public:
  std::vector<FirewallRule> rules;
  std::vector<std::wstring> log;
  HRESULT addResult = S_OK;
  HRESULT removeResult = S_OK;
  bool throwOnAdd = false;

  HRESULT Add(const FirewallRule& rule) override {
    log.push_back(L"add " + rule.name);
    if (throwOnAdd) throw std::bad_alloc();
    // A failed add leaves rules unchanged, so a test can tell an accepted rule from a refused one.
    if (SUCCEEDED(addResult)) rules.push_back(rule);
    return addResult;
  }
  HRESULT Remove(const std::wstring& name) override {
    log.push_back(L"remove " + name);
    // A failed removal touches no rule. A successful one erases only the first rule with that
    // name.
    if (FAILED(removeResult)) return removeResult;
    for (auto it = rules.begin(); it != rules.end(); ++it) {
      if (it->name == name) {
        rules.erase(it);
        break;
      }
    }
    return removeResult;
  }
};

TEST(FirewallVariant, RulesFromVistaOn) {
  const struct {
    OsVersion version;
    bool rules;
  } cases[] = {{{5, 0}, false}, {{5, 1}, false}, {{5, 2}, false},
               {{6, 0}, true},  {{6, 1}, true},  {{10, 0}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(UsesFirewallRules(c.version), c.rules) << c.version.major << "." << c.version.minor;
  }
}

TEST(FirewallRules, AddRemovesTheEarlierRuleThenAddsAnAllowRule) {
  CFakeRuleStore store;
  ASSERT_TRUE(AddFirewallException(store, kPath, kName));
  // The earlier rule of the same name is removed first, so repeated adds do not pile up rules.
  EXPECT_EQ(store.log, (std::vector<std::wstring>{L"remove " + kName, L"add " + kName}));
  ASSERT_EQ(store.rules.size(), 1u);
  const FirewallRule& rule = store.rules[0];
  EXPECT_EQ(rule.name, kName);
  EXPECT_EQ(rule.applicationName, kPath);
  // The rule's action, enabled flag and protocol are pinned to these exact values.
  EXPECT_EQ(rule.action, 1);
  EXPECT_TRUE(rule.enabled);
  EXPECT_EQ(rule.protocol, 256);
}

TEST(FirewallRules, SecondAddLeavesOneRuleOfThatName) {
  CFakeRuleStore store;
  ASSERT_TRUE(AddFirewallException(store, kPath, kName));
  // The second add removes the first rule before adding, so exactly one rule is left.
  ASSERT_TRUE(AddFirewallException(store, kPath, kName));
  EXPECT_EQ(store.rules.size(), 1u);
  EXPECT_TRUE(RemoveFirewallException(store, kPath, kName));
  EXPECT_TRUE(store.rules.empty());
}

TEST(FirewallRules, AddAnswersTrueOnlyForSOk) {
  const struct {
    HRESULT add;
    bool expected;
  } cases[] = {{S_OK, true}, {S_FALSE, false}, {E_ACCESSDENIED, false}, {E_FAIL, false}};
  for (const auto& c : cases) {
    CFakeRuleStore store;
    store.addResult = c.add;
    EXPECT_EQ(AddFirewallException(store, kPath, kName), c.expected) << std::hex << c.add;
  }
}

TEST(FirewallRules, AFailedEarlierRemovalDoesNotStopTheAdd) {
  CFakeRuleStore store;
  store.removeResult = E_ACCESSDENIED;
  EXPECT_TRUE(AddFirewallException(store, kPath, kName));
  // The denied removal is logged and the add still follows it: two calls in all.
  EXPECT_EQ(store.log.size(), 2u);
}

TEST(FirewallRules, RemoveAnswersWhetherTheStoreRemoved) {
  CFakeRuleStore store;
  EXPECT_TRUE(RemoveFirewallException(store, kPath, kName));
  store.removeResult = E_ACCESSDENIED;
  // RemoveFirewallException passes on whether the store's Remove succeeded.
  EXPECT_FALSE(RemoveFirewallException(store, kPath, kName));
}

TEST(FirewallRules, ExceptionsAnswerFalse) {
  CFakeRuleStore store;
  store.throwOnAdd = true;
  // A bad_alloc thrown from the store is caught and turned into false.
  EXPECT_FALSE(AddFirewallException(store, kPath, kName));
}

class CFakeProfileStore : public IFirewallProfileStore {
 public:
  // Lists are keyed by profile type and then by program path. Find and Add only use type 2.
  std::map<long, std::map<std::wstring, AuthorizedApplication>> lists;  // 2 = current
  std::vector<std::wstring> log;
  std::vector<HRESULT> removeResults = {S_OK, S_OK, S_OK};
  HRESULT addResult = S_OK;
  bool throwOnFind = false;

  HRESULT Find(const std::wstring& path, AuthorizedApplication* found) override {
    log.push_back(L"find");
    if (throwOnFind) throw std::bad_alloc();
    auto it = lists[2].find(path);
    if (it == lists[2].end()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    *found = it->second;
    return S_OK;
  }
  HRESULT Add(const AuthorizedApplication& application) override {
    log.push_back(L"add");
    if (SUCCEEDED(addResult)) lists[2][application.imageFileName] = application;
    return addResult;
  }
  HRESULT Remove(long profileType, const std::wstring& path) override {
    log.push_back(L"remove " + std::to_wstring(profileType));
    // Indexes removeResults by profile type, so it must hold an entry for each of types 0, 1 and
    // 2.
    const HRESULT result = removeResults[profileType];
    if (SUCCEEDED(result)) lists[profileType].erase(path);
    return result;
  }
};

TEST(FirewallProfiles, AddRemovesFromEveryProfileThenAddsToTheCurrentOne) {
  CFakeProfileStore store;
  ASSERT_TRUE(AddFirewallException(store, kPath, kName));
  // Every profile is cleared first, then the current profile is searched, then the entry is added
  // there.
  EXPECT_EQ(store.log, (std::vector<std::wstring>{L"remove 0", L"remove 1", L"remove 2", L"find",
                                                  L"add"}));
  const AuthorizedApplication& entry = store.lists[2][kPath];
  EXPECT_EQ(entry.name, kName);
  EXPECT_EQ(entry.imageFileName, kPath);
  EXPECT_EQ(entry.scope, 0);
  EXPECT_EQ(entry.ipVersion, 2);
  EXPECT_TRUE(entry.enabled);
}

// An entry the removal could not take away is kept when it already lets the
// program through everywhere, and replaced otherwise.
TEST(FirewallProfiles, SurvivingEntryIsKeptOnlyWhenItAllowsEverything) {
  const struct {
    const char* label;
    bool enabled;
    long scope;
    long ipVersion;
    bool added;
  } cases[] = {{"allowed", true, 0, 2, false},
               {"disabled", false, 0, 2, true},
               {"local subnet", true, 1, 2, true},
               {"IPv4 only", true, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CFakeProfileStore store;
    // Every removal is denied, so the existing entry survives for Find to return.
    store.removeResults = {E_ACCESSDENIED, E_ACCESSDENIED, E_ACCESSDENIED};
    AuthorizedApplication existing;
    existing.imageFileName = kPath;
    existing.enabled = c.enabled;
    existing.scope = c.scope;
    existing.ipVersion = c.ipVersion;
    store.lists[2][kPath] = existing;
    EXPECT_TRUE(AddFirewallException(store, kPath, kName));
    // When the surviving entry is enabled, has scope 0 and ipVersion 2, Find is the last call. Any
    // other entry is replaced by a fresh add.
    EXPECT_EQ(store.log.back() == L"add", c.added);
  }
}

TEST(FirewallProfiles, AddAnswersTrueForAnySuccess) {
  const struct {
    HRESULT add;
    bool expected;
  } cases[] = {{S_OK, true}, {S_FALSE, true}, {E_ACCESSDENIED, false}};
  for (const auto& c : cases) {
    CFakeProfileStore store;
    store.addResult = c.add;
    EXPECT_EQ(AddFirewallException(store, kPath, kName), c.expected) << std::hex << c.add;
  }
}

TEST(FirewallProfiles, RemoveAnswersTheLastProfile) {
  const struct {
    std::vector<HRESULT> results;
    bool expected;
  } cases[] = {{{S_OK, S_OK, S_OK}, true},
               {{S_OK, S_OK, E_FAIL}, false},
               {{E_FAIL, E_FAIL, S_OK}, true}};
  for (const auto& c : cases) {
    CFakeProfileStore store;
    store.removeResults = c.results;
    EXPECT_EQ(RemoveFirewallException(store, kPath, kName), c.expected);
    EXPECT_EQ(store.log, (std::vector<std::wstring>{L"remove 0", L"remove 1", L"remove 2"}));
  }
}

TEST(FirewallProfiles, ExceptionsAnswerFalse) {
  CFakeProfileStore store;
  store.throwOnFind = true;
  // A throw from Find, which comes before the add, is caught and answers false.
  EXPECT_FALSE(AddFirewallException(store, kPath, kName));
}

}  // namespace
