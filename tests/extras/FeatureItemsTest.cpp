// The feature items of custom_wnd.ini, their module switches and the
// statistics of the rows.
#include "extras/FeatureItemStore.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/Registry.h"
#include "tests/support/ClientFolder.h"
#include "tests/support/RecordingStatistics.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SeededMutations.h"
#include "tests/support/TestFiles.h"

namespace {

// The loader's last-shown time that RegisterLoader writes, and the clock the store sees unless a
// case moves now_; the expiry cases count their offsets from it.
constexpr int64_t kLastShown = 1600000000;
// Sixty days in seconds (60 × 86400). The loader counts as expired only when now is more than this
// past kLastShown: kLastShown + kSixtyDays leaves the phone row off, and one second more turns it
// on.
constexpr int64_t kSixtyDays = 5184000;

// Each module switch is a DWORD here, read for clients that answer through the registry. 1
// switches the module off, as in the base-module case. 0 forces it on even when the module's own
// value would hide it, as in the "module value wins" cases.
constexpr wchar_t kModuleKey[] = L"SOFTWARE\\OrvSafe\\stat";
constexpr wchar_t kUserKey[] = L"Software\\OrvSafe";
// The phone module looks at this uninstall entry: a signed copy at the path its UninstallString
// names turns the row on, an unsigned one does not.
constexpr wchar_t kPhoneKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orv手机助手";
constexpr wchar_t kBadgeKey[] = L"Software\\OrvSafe\\OrvBadgehall";
constexpr wchar_t kFindbarKey[] = L"Software\\Orv\\OrvFindbar";

// One registry value the switches read.
struct RegValue {
  HKEY root;
  const wchar_t* key;
  const wchar_t* name;
};
// Every registry value the switches read. SetUp deletes each of them, so no case starts with a
// value that an earlier case or test left behind.
const RegValue kSwitchValues[] = {
    {HKEY_LOCAL_MACHINE, kModuleKey, L"OrvModularize_Custom"},
    {HKEY_LOCAL_MACHINE, kModuleKey, L"OrvModularize_Phonedock"},
    {HKEY_LOCAL_MACHINE, kModuleKey, L"OrvModularize_Badgehall"},
    {HKEY_LOCAL_MACHINE, kModuleKey, L"OrvModularize_Findbar"},
    {HKEY_CURRENT_USER, kUserKey, L"HidePhonedock"},
    {HKEY_LOCAL_MACHINE, kPhoneKey, L"UninstallString"},
    {HKEY_LOCAL_MACHINE, kBadgeKey, L"IsHideBadgehall"},
    {HKEY_CURRENT_USER, kFindbarKey, L"Enable"},
};

// Opens the key with only KEY_SET_VALUE and does nothing when the key is absent, so cleaning a
// machine that never had the value is not an error.
void DeleteValue(const RegValue& value) {
  CRegKey key;
  if (key.Open(value.root, value.key, KEY_SET_VALUE)) RegDeleteValueW(key.Get(), value.name);
}

// Creates the key path when it is absent. A failed ASSERT here returns only from this helper;
// gtest still marks the test as failed.
void SetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value) {
  CRegKey key;
  ASSERT_TRUE(key.Create(root, path));
  RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void SetText(HKEY root, const wchar_t* path, const wchar_t* name, const std::wstring& text) {
  CRegKey key;
  ASSERT_TRUE(key.Create(root, path));
  // The size counts the terminating null, as REG_SZ needs: "1" is two wchar_t, so 4 bytes.
  RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// custom_wnd.ini as UTF-16 with its byte-order mark, as the profile reader takes Chinese text.
void WriteIni(const std::wstring& path, const std::wstring& text) {
  // 0xFF 0xFE is the little-endian UTF-16 byte-order mark. Each wchar_t is then written low byte
  // first, so L'A' (0x0041) becomes 0x41, 0x00.
  testfiles::Bytes bytes = {0xFF, 0xFE};
  for (wchar_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  testfiles::Write(path, bytes);
}

// The header line of one section followed by the caller's key lines, which must carry their own
// CRLFs.
std::wstring Item(const std::wstring& section, const std::wstring& keys) {
  return L"[" + section + L"]\r\n" + keys;
}

class FeatureItems : public testing::Test {
 protected:
  // Leaves no switch value and no registered client. FreshInstallSwitchesAndReports calls it again
  // for every case, because all its cases share one fixture.
  void SetUp() override {
    for (const RegValue& value : kSwitchValues) DeleteValue(value);
    CClientFolder::Unregister();
  }
  // Repeats the same cleanup so that values written during a test do not reach the next test.
  void TearDown() override { SetUp(); }

  // A store for this machine: |clientVersion| installed (none when "0.0.0.0").
  CFeatureItemStore Store(const std::wstring& clientVersion = L"0.0.0.0",
                          const std::wstring& installDirectory = L"") {
    FeatureItemFacts facts;
    facts.clientInstalled = clientVersion != L"0.0.0.0";
    facts.switches.clientVersion = clientVersion;
    facts.switches.installDirectory = installDirectory;
    // The clock captures this and reads now_ each time the store asks. The store therefore must
    // not outlive the fixture.
    facts.switches.now = [this] { return now_; };
    // The store receives a factory that hands back a copy of these facts.
    return CFeatureItemStore([facts] { return facts; });
  }
  // Rewrites custom_wnd.ini in the temp folder and returns what LoadItems answers for that folder.
  bool Load(CFeatureItemStore& store, const std::wstring& ini) {
    WriteIni(folder_.File(L"custom_wnd.ini"), ini);
    return store.LoadItems(folder_.Path());
  }

  testfiles::CTempFolder folder_;
  int64_t now_ = kLastShown;
  CRecordingStatistics statistics_;
  // For the fixture's lifetime, InstallStatistics points at the recording double, so each report
  // made by ReportItemStates lands in statistics_ as a "report N" line.
  CScopedOverride<IInstallStatistics*> installed_{InstallStatistics, &statistics_};
};

// An item's position is its index in the section list it was read from, with skipped entries still
// counted. It is not the item's index in Items().
std::vector<int> Positions(const CFeatureItemStore& store) {
  std::vector<int> positions;
  for (const FeatureItem& item : store.Items()) positions.push_back(item.position);
  return positions;
}

// The smallest item that loads: a name, a non-zero id and an ids module.
const std::wstring kA = Item(L"a", L"name=甲\r\nid=11\r\nids=Custom\r\n");
const std::wstring kB = Item(L"b", L"name=乙\r\nid=12\r\nids=Custom\r\n");

TEST_F(FeatureItems, SectionListAndSkippedItems) {
  struct Case {
    const char* label;
    std::wstring ini;
    bool loaded;
    std::vector<int> positions;
  };
  // A non-empty newitems list wins and items is ignored; an empty newitems falls back to items.
  // With newitems=a,zero,noids,noname,,b, the entries with id 0, with no ids, with no name, and
  // the empty entry are all skipped, yet b keeps position 5. A list whose every entry is skipped
  // still loads. When both lists are empty, or there is no Products section, the load fails.
  const Case cases[] = {
      {"newitems empty: items", L"[Products]\r\nnewitems=\r\nitems=a,b\r\n" + kA + kB, true, {0, 1}},
      {"newitems before items", L"[Products]\r\nnewitems=b\r\nitems=a,b\r\n" + kA + kB, true, {0}},
      {"skipped items keep their places",
       L"[Products]\r\nnewitems=a,zero,noids,noname,,b\r\n" + kA + kB +
           Item(L"zero", L"name=z\r\nid=0\r\nids=Custom\r\n") +
           Item(L"noids", L"name=n\r\nid=3\r\n") + Item(L"noname", L"id=4\r\nids=Custom\r\n"),
       true, {0, 5}},
      {"every item skipped still loads", L"[Products]\r\nitems=zero\r\n" + Item(L"zero", L"name=z\r\n"),
       true, {}},
      {"both lists empty", L"[Products]\r\nnewitems=\r\nitems=\r\n" + kA, false, {}},
      {"no Products section", kA, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFeatureItemStore store = Store();
    EXPECT_EQ(Load(store, c.ini), c.loaded);
    EXPECT_EQ(store.IsLoaded(), c.loaded);
    EXPECT_EQ(Positions(store), c.positions);
    store.BuildRows();
    // Row keys run on from kFeatureRowFirstKey without gaps, even when the item positions behind
    // them have gaps, as in {0, 5}.
    for (size_t i = 0; i < store.Rows().size(); ++i) {
      EXPECT_EQ(store.Rows()[i].key, kFeatureRowFirstKey + static_cast<int>(i));
    }
  }
}

TEST_F(FeatureItems, KeysDefaultsAndSmallImages) {
  // Only logo.png exists in the ini's folder. missing.png is absent, and ..\logo.png names a file
  // outside that folder, so only item 21's image may reach the sink.
  testfiles::Write(folder_.File(L"logo.png"), {1});
  std::vector<std::pair<int, std::wstring>> images;
  CFeatureItemStore store = Store();
  store.SetSmallImageSink([&](int id, const std::wstring& path) { images.emplace_back(id, path); });
  ASSERT_TRUE(Load(store, L"[Products]\r\nname=清单\r\nnewitems=full,bare,other,escape\r\n" +
                              Item(L"full", L"name=完整\r\nid=21\r\nids=Custom\r\nbtnstate=OFF\r\n"
                                            L"toolids=OrvTool\r\non_info=开\r\noff_info=关\r\n"
                                            L"smalllogo=logo.png\r\nst_base=300\r\nsize=12\r\n"
                                            L"checkexpire=0\r\n") +
                              Item(L"bare", L"name=b\r\nid=22\r\nids=Custom\r\nsmalllogo=missing.png\r\n") +
                              Item(L"other", L"name=o\r\nid=23\r\nids=Custom\r\nbtnstate=maybe\r\n") +
                              Item(L"escape", L"name=e\r\nid=24\r\nids=Custom\r\nsmalllogo=..\\logo.png\r\n")));
  // The list's own name comes from the name key of the Products section.
  EXPECT_EQ(store.ListName(), L"清单");
  ASSERT_EQ(store.Items().size(), 4u);
  const FeatureItem& full = store.Items()[0];
  EXPECT_EQ(full.name, L"完整");
  // btnstate=OFF starts the item off. Any other value, even an unknown one like "maybe", and a
  // missing key both leave it on.
  EXPECT_FALSE(full.defaultOn);
  EXPECT_EQ(full.toolId, L"OrvTool");
  EXPECT_EQ(full.onInfo, L"开");
  EXPECT_EQ(full.offInfo, L"关");
  EXPECT_EQ(full.stBase, 300);
  EXPECT_EQ(full.sizeMb, 12);
  EXPECT_FALSE(full.checkExpire);
  const FeatureItem& bare = store.Items()[1];
  EXPECT_TRUE(bare.defaultOn);
  // Without st_base the base is 0; without checkexpire the expiry check is on.
  EXPECT_EQ(bare.stBase, 0);
  EXPECT_TRUE(bare.checkExpire);
  EXPECT_TRUE(store.Items()[2].defaultOn);
  // Only a bare file name of the ini's folder that exists is handed on.
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].first, 21);
  EXPECT_EQ(images[0].second, folder_.File(L"logo.png"));
}

TEST_F(FeatureItems, MissingFileLeavesTheStoreEmptyAndLoadsOnlyOnce) {
  CFeatureItemStore store = Store();
  // Nothing has been written to the folder yet, so this first load finds no file.
  EXPECT_FALSE(store.LoadItems(folder_.Path()));
  // The file now exists and is valid, yet the answer stays false: the store makes one attempt to
  // load, and a failed attempt is not retried.
  EXPECT_FALSE(Load(store, L"[Products]\r\nitems=a\r\n" + kA));
  EXPECT_TRUE(store.Items().empty());
  store.BuildRows();
  store.ReportItemStates();
  // Building rows and reporting on a store that holds no items must record nothing.
  EXPECT_TRUE(statistics_.Lines().empty());
}

// One module on a machine without the client: its on state and the
// reports of the accepted installation.
struct FreshCase {
  const char* label;
  const wchar_t* module;
  // Written into the item as checkexpire, which decides whether an expired loader can turn the
  // phone row on.
  int checkExpire;
  // Sets up the client folder and registry for the case after SetUp has cleared them.
  std::function<void(CClientFolder&)> prepare;
  // Copied into now_ before the store is made, so the expiry check compares against this time.
  int64_t now;
  bool on;
};

// Registers the client and writes its phonedock\mobileloader.ini with a LastShowTime of
// kLastShown, the time that the expiry cases measure from.
void RegisterLoader(CClientFolder& client) {
  client.Register();
  CreateDirectoryW(client.File(L"phonedock").c_str(), nullptr);
  WritePrivateProfileStringW(L"loader_timer", L"LastShowTime", std::to_wstring(kLastShown).c_str(),
                             client.File(L"phonedock\\mobileloader.ini").c_str());
}

void RegisterAssistant(CClientFolder& client, bool signedCopy) {
  client.Add(L"Orvsafe.exe", signedCopy, L"phone\\uninst.exe");
  // Points the uninstall entry at that copy as a quoted path followed by " /S", which is how the
  // phone module finds it.
  SetText(HKEY_LOCAL_MACHINE, kPhoneKey, L"UninstallString", L"\"" + client.File(L"phone\\uninst.exe") + L"\" /S");
}

TEST_F(FeatureItems, FreshInstallSwitchesAndReports) {
  const auto none = [](CClientFolder&) {};
  const FreshCase cases[] = {
      {"base module: on", L"Custom", 1, none, kLastShown, true},
      {"base module switched off", L"Custom", 1,
       [](CClientFolder&) { SetDword(HKEY_LOCAL_MACHINE, kModuleKey, L"OrvModularize_Custom", 1); },
       kLastShown, false},
      {"phone without assistant", L"Phonedock", 0, none, kLastShown, false},
      {"phone without assistant, loader expired", L"Phonedock", 1, RegisterLoader,
       kLastShown + kSixtyDays + 1, true},
      {"phone without assistant, loader shown 60 days ago", L"Phonedock", 1, RegisterLoader,
       kLastShown + kSixtyDays, false},
      {"phone without assistant, expired but no check", L"Phonedock", 0, RegisterLoader,
       kLastShown + kSixtyDays + 1, false},
      {"phone assistant signed", L"Phonedock", 1,
       [](CClientFolder& c) { RegisterAssistant(c, true); }, kLastShown, true},
      {"phone assistant unsigned", L"Phonedock", 0,
       [](CClientFolder& c) { RegisterAssistant(c, false); }, kLastShown, false},
      {"phone hidden by the user", L"Phonedock", 0,
       [](CClientFolder& c) {
         RegisterAssistant(c, true);
         SetDword(HKEY_CURRENT_USER, kUserKey, L"HidePhonedock", 1);
       },
       kLastShown, false},
      {"phone module value wins", L"Phonedock", 0,
       [](CClientFolder&) { SetDword(HKEY_LOCAL_MACHINE, kModuleKey, L"OrvModularize_Phonedock", 0); },
       kLastShown, true},
      {"badge hidden", L"Badgehall", 1,
       [](CClientFolder&) { SetText(HKEY_LOCAL_MACHINE, kBadgeKey, L"IsHideBadgehall", L"1"); },
       kLastShown, false},
      {"badge shown", L"Badgehall", 1,
       [](CClientFolder&) { SetText(HKEY_LOCAL_MACHINE, kBadgeKey, L"IsHideBadgehall", L"0"); },
       kLastShown, true},
      {"badge module value wins", L"Badgehall", 1,
       [](CClientFolder&) {
         SetText(HKEY_LOCAL_MACHINE, kBadgeKey, L"IsHideBadgehall", L"1");
         SetDword(HKEY_LOCAL_MACHINE, kModuleKey, L"OrvModularize_Badgehall", 0);
       },
       kLastShown, true},
      {"search disabled", L"Findbar", 1,
       [](CClientFolder&) { SetDword(HKEY_CURRENT_USER, kFindbarKey, L"Enable", 0); }, kLastShown,
       false},
      {"search enabled", L"Findbar", 1,
       [](CClientFolder&) { SetDword(HKEY_CURRENT_USER, kFindbarKey, L"Enable", 1); }, kLastShown,
       true},
      {"search without a value", L"Findbar", 1, none, kLastShown, true},
  };
  for (const FreshCase& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    CClientFolder client;
    c.prepare(client);
    now_ = c.now;
    // Reports pile up in statistics_ across cases, so only the lines after this mark belong to the
    // current case.
    const size_t before = statistics_.Lines().size();
    CFeatureItemStore store = Store();
    // One Products list holding a single item of the case's module, with st_base 500 and the
    // case's checkexpire.
    ASSERT_TRUE(Load(store, L"[Products]\r\nitems=m\r\n" +
                                Item(L"m", L"name=m\r\nid=7\r\nids=" + std::wstring(c.module) +
                                               L"\r\nst_base=500\r\ncheckexpire=" +
                                               std::to_wstring(c.checkExpire) + L"\r\n")));
    store.BuildRows();
    ASSERT_EQ(store.Rows().size(), 1u);
    EXPECT_EQ(store.Rows()[0].on, c.on);
    store.ReportItemStates();
    const std::vector<std::string> lines = statistics_.Lines();
    // Without a client, a row that ends up off is reported with its plain st_base ("report 500"),
    // and a row that is on reports nothing.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
              c.on ? std::vector<std::string>{} : std::vector<std::string>{"report 500"});
  }
}

// A client of 9.8.0.1001 or later answers through its tools library (the
// double: tools whose id starts with "Orv" are installed) for every module,
// whatever the registry says; an older one through the registry.
TEST_F(FeatureItems, NewClientAsksTheToolsLibraryForEveryModule) {
  CClientFolder client;
  // The tools library double goes under Utils in the client folder, and that folder is passed as
  // installDirectory below.
  client.Add(L"AdvToolsEx.dll", true, L"Utils\\AdvToolsEx.dll");
  for (const wchar_t* module : {L"Custom", L"Phonedock", L"Badgehall", L"Findbar"}) {
    // Every module is switched off in the registry, so any row that is on had to come from the
    // tools library.
    SetDword(HKEY_LOCAL_MACHINE, kModuleKey, (std::wstring(L"OrvModularize_") + module).c_str(), 1);
  }
  const std::wstring ini =
      L"[Products]\r\nitems=c1,c2,p1,p2,b1,b2,f1,f2\r\n" +
      Item(L"c1", L"name=x\r\nid=1\r\nids=Custom\r\ntoolids=OrvCustom\r\nst_base=100\r\n") +
      Item(L"c2", L"name=x\r\nid=2\r\nids=Custom\r\ntoolids=Other\r\nst_base=110\r\n") +
      Item(L"p1", L"name=x\r\nid=3\r\nids=Phonedock\r\ntoolids=OrvPhone\r\nst_base=120\r\n") +
      Item(L"p2", L"name=x\r\nid=4\r\nids=Phonedock\r\ntoolids=Other\r\nst_base=130\r\n") +
      Item(L"b1", L"name=x\r\nid=5\r\nids=Badgehall\r\ntoolids=OrvBadge\r\nst_base=140\r\n") +
      Item(L"b2", L"name=x\r\nid=6\r\nids=Badgehall\r\ntoolids=Other\r\nst_base=150\r\n") +
      Item(L"f1", L"name=x\r\nid=7\r\nids=Findbar\r\ntoolids=OrvFind\r\nst_base=160\r\n") +
      Item(L"f2", L"name=x\r\nid=8\r\nids=Findbar\r\ntoolids=Other\r\nst_base=170\r\n");
  struct Case {
    const wchar_t* version;
    std::vector<bool> on;
  };
  // Rows alternate between a tool id with the prefix and "Other", so the newer versions give
  // on/off pairs. 9.8.0.1000 falls just below the threshold and reads the registry, where all four
  // modules are switched off.
  const Case cases[] = {
      {L"9.8.0.1001", {true, false, true, false, true, false, true, false}},
      {L"10.2.0.1500", {true, false, true, false, true, false, true, false}},
      {L"9.8.0.1000", {false, false, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.version, c.version + wcslen(c.version)));
    CFeatureItemStore store = Store(c.version, client.Path());
    ASSERT_TRUE(Load(store, ini));
    store.BuildRows();
    std::vector<bool> on;
    for (const FeatureRow& row : store.Rows()) on.push_back(row.on);
    EXPECT_EQ(on, c.on);
    // Right after BuildRows the initial rows equal the current rows, and ReportItemStates compares
    // against the initial rows.
    EXPECT_EQ(store.InitialRows(), store.Rows());
  }
}

// With a client installed only changes against the initial state are reported.
TEST_F(FeatureItems, InstalledClientReportsChangedRowsOnly) {
  // Only Findbar is switched off here, so the rows start as on, off, on.
  SetDword(HKEY_LOCAL_MACHINE, kModuleKey, L"OrvModularize_Findbar", 1);
  CFeatureItemStore store = Store(L"9.0.0.1");
  ASSERT_TRUE(Load(store, L"[Products]\r\nitems=on,off,same\r\n" +
                              Item(L"on", L"name=x\r\nid=1\r\nids=Custom\r\nst_base=100\r\n") +
                              Item(L"off", L"name=x\r\nid=2\r\nids=Findbar\r\nst_base=200\r\n") +
                              Item(L"same", L"name=x\r\nid=3\r\nids=Custom\r\nst_base=300\r\n")));
  store.BuildRows();
  store.ReportItemStates();
  // Nothing has changed since BuildRows, so an installed client reports nothing, not even the row
  // that is off.
  EXPECT_TRUE(statistics_.Lines().empty());
  EXPECT_TRUE(store.SetRowOn(kFeatureRowFirstKey, false));
  EXPECT_TRUE(store.SetRowOn(kFeatureRowFirstKey + 1, true));
  // Key + 3 names no row, since there are only three, so SetRowOn refuses it.
  EXPECT_FALSE(store.SetRowOn(kFeatureRowFirstKey + 3, true));
  store.ReportItemStates();
  // The number reported for a changed row is st_base + 2 when the row was turned off (100 → 102)
  // and st_base + 1 when it was turned on (200 → 201). The untouched third row adds nothing.
  EXPECT_EQ(statistics_.Lines(), (std::vector<std::string>{"report 102", "report 201"}));
}

// Seeded mutants of a list with every key: whatever the file holds, each
// row has its own key from the first row key on, rows and items agree, and
// only bare file names of the list's folder are handed on as images.
TEST_F(FeatureItems, HostileListsKeepRowsAndImagesInOrder) {
  constexpr uint32_t kSeed = 20261213;
  constexpr uint32_t kLists = 600;
  // Seeds the mutations with every kind of edge: a duplicate entry, an empty entry, an entry
  // containing a space, st_base at INT_MAX, a negative size, a negative id, an id too large for an
  // int, and image paths that climb out of the folder (..\) or depend on the drive (C:).
  const std::wstring list =
      L"[Products]\r\nname=清单\r\nnewitems=full,bare,full,,x y,other\r\nitems=a\r\n" +
      Item(L"full", L"name=完整\r\nid=21\r\nids=Custom\r\nbtnstate=OFF\r\ntoolids=OrvTool\r\n"
                    L"smalllogo=logo.png\r\nst_base=2147483647\r\nsize=-1\r\ncheckexpire=0\r\n") +
      Item(L"bare", L"name=b\r\nid=-22\r\nids=Findbar\r\nsmalllogo=..\\logo.png\r\n") +
      Item(L"other", L"name=o\r\nid=99999999999\r\nids=Custom\r\nsmalllogo=C:logo.png\r\n");
  // The raw bytes of the wchar_t string, two per character in the order the platform stores them,
  // which is little-endian UTF-16 once the mark is prepended.
  const seeded::Bytes sample(reinterpret_cast<const uint8_t*>(list.data()),
                             reinterpret_cast<const uint8_t*>(list.data() + list.size()));
  testfiles::Write(folder_.File(L"logo.png"), {1});
  // One generator for all 600 mutants keeps each run reproducible: mutant i is the same every
  // time.
  seeded::CRandom random(kSeed);
  for (uint32_t i = 0; i < kLists; ++i) {
    seeded::Bytes bytes = {0xFF, 0xFE};
    const seeded::Bytes mutant = seeded::Mutate(sample, random);
    bytes.insert(bytes.end(), mutant.begin(), mutant.end());
    testfiles::Write(folder_.File(L"custom_wnd.ini"), bytes);
    std::vector<std::wstring> images;
    CFeatureItemStore store = Store();
    store.SetSmallImageSink([&](int, const std::wstring& path) { images.push_back(path); });
    store.LoadItems(folder_.Path());
    store.BuildRows();
    ASSERT_EQ(store.Rows().size(), store.Items().size()) << i;
    for (size_t row = 0; row < store.Rows().size(); ++row) {
      EXPECT_EQ(store.Rows()[row].key, kFeatureRowFirstKey + static_cast<int>(row)) << i;
      EXPECT_EQ(store.Rows()[row].itemId, store.Items()[row].id) << i;
    }
    for (const std::wstring& image : images) EXPECT_EQ(image, folder_.File(L"logo.png")) << i;
    // Reporting on whatever the mutant loaded must simply complete; its output is not checked.
    store.ReportItemStates();
  }
}

}  // namespace
