/*
 * Reads the optional feature list from custom_wnd.ini and turns each valid item into a row whose
 * on state comes from its module's switch. It then reports the rows' states as statistics.
 * LoadItems runs once, taking the machine facts from the source and handing small images to the
 * sink; BuildRows follows it and records the initial rows. ReportItemStates compares those initial
 * rows with the rows as SetRowOn has changed them, and what it reports depends on whether a client
 * was installed when the facts were taken.
 */
#include "extras/FeatureItemStore.h"

#include "common/FileSystem.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "config/Product.h"
#include "extras/ProfileReader.h"
#include "telemetry/Statistics.h"

namespace {

constexpr wchar_t kIniName[] = L"\\custom_wnd.ini";
constexpr wchar_t kProducts[] = L"Products";
// These offsets are added to an item's st_base when a row's state differs from its initial state.
constexpr int kSwitchedOnReport = 1;   // st_base + 1: off at the start, on now
constexpr int kSwitchedOffReport = 2;  // st_base + 2: on at the start, off now

// "on" and "off" in any case; anything else reads as on.
bool ReadDefaultOn(const CProfileReader& ini, const std::wstring& section) {
  // Only "off", in any case, turns the default off; a missing or empty value reads as on.
  return !EqualsIgnoringCase(ini.Text(section, L"btnstate"), L"off");
}

// A small image is a file of the ini's own folder: a bare file name.
bool IsBareFileName(const std::wstring& name) {
  // Path separators and colons are refused, as are "." and "..", so the image path built later
  // stays inside the ini's folder.
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"\\/:") == std::wstring::npos;
}

// False when the section lacks a name, a non-zero id or a module name.
bool ReadItem(const CProfileReader& ini, const std::wstring& section, FeatureItem* item) {
  if (section.empty()) return false;
  item->name = ini.Text(section, L"name");
  item->id = ini.Integer(section, L"id", 0);
  item->moduleName = ini.Text(section, L"ids");
  // The item is partly filled when this answers false; ReadItems then drops it.
  if (item->name.empty() || item->id == 0 || item->moduleName.empty()) return false;
  item->defaultOn = ReadDefaultOn(ini, section);
  item->onInfo = ini.Text(section, L"on_info");
  item->offInfo = ini.Text(section, L"off_info");
  item->toolId = ini.Text(section, L"toolids");
  item->smallLogo = ini.Text(section, L"smalllogo");
  item->stBase = ini.Integer(section, L"st_base", 0);
  item->sizeMb = ini.Integer(section, L"size", 0);
  // A missing checkexpire reads as 1; any non-zero value is true.
  item->checkExpire = ini.Integer(section, L"checkexpire", 1) != 0;
  return true;
}

FeatureRow MakeRow(const FeatureItem& item, int index, const SwitchFacts& facts) {
  ModuleSwitchPtr status = CreateSwitch(item.moduleName, facts);
  status->SetToolId(item.toolId);
  status->SetCheckExpire(item.checkExpire);
  FeatureRow row;
  // Keys follow the index among loaded items, not the section position. Example: if sections 0 and
  // 2 load and section 1 is skipped, their keys are 2400 and 2401 while their positions are 0 and
  // 2.
  row.key = kFeatureRowFirstKey + index;
  row.itemId = item.id;
  row.name = item.name;
  row.moduleName = item.moduleName;
  row.on = !status->IsOff();
  row.stBase = item.stBase;
  return row;
}

}  // namespace

bool FeatureRow::operator==(const FeatureRow& other) const {
  return key == other.key && itemId == other.itemId && name == other.name &&
         moduleName == other.moduleName && on == other.on && stBase == other.stBase;
}

FeatureItemFacts CurrentFeatureItemFacts() {
  FeatureItemFacts facts;
  facts.clientInstalled = CProduct::Instance().installed != 0;
  facts.switches = CurrentSwitchFacts();
  return facts;
}

CFeatureItemStore::CFeatureItemStore(FactsSource facts) : factsSource_(std::move(facts)) {}

bool CFeatureItemStore::LoadItems(const std::wstring& folder) {
  // Later calls answer the first result without reading anything, even for a different folder.
  if (attempted_) return loaded_;
  attempted_ = true;
  // The facts are taken once, here, and BuildRows and ReportItemStates both use them.
  facts_ = factsSource_();
  loaded_ = ReadItems(folder);
  runlog::Write(L"features", loaded_ ? std::to_wstring(items_.size()) + L" feature items read"
                                    : L"no feature items: " + folder + kIniName);
  if (loaded_) HandOverSmallImages(folder);
  return loaded_;
}

bool CFeatureItemStore::ReadItems(const std::wstring& folder) {
  const CProfileReader ini(folder + kIniName);
  if (!FileExists(ini.Path())) return false;
  std::wstring list = ini.Text(kProducts, L"newitems");
  // "newitems" is preferred over "items". A list whose sections are all invalid still answers
  // true, with no items.
  if (list.empty()) list = ini.Text(kProducts, L"items");
  if (list.empty()) return false;
  listName_ = ini.Text(kProducts, L"name");
  const std::vector<std::wstring> sections = SplitCommaList(list);
  for (size_t position = 0; position < sections.size(); ++position) {
    FeatureItem item;
    item.position = static_cast<int>(position);
    if (ReadItem(ini, sections[position], &item)) items_.push_back(std::move(item));
  }
  return true;
}

void CFeatureItemStore::HandOverSmallImages(const std::wstring& folder) const {
  if (!smallImages_) return;
  for (const FeatureItem& item : items_) {
    if (!IsBareFileName(item.smallLogo)) continue;
    const std::wstring path = folder + L"\\" + item.smallLogo;
    if (FileExists(path)) smallImages_(item.id, path);
  }
}

void CFeatureItemStore::BuildRows() {
  // The loop starts at the current row count, so repeated calls add only items without a row. Each
  // call then replaces the initial rows with all the rows.
  for (size_t index = rows_.size(); index < items_.size(); ++index) {
    rows_.push_back(MakeRow(items_[index], static_cast<int>(index), facts_.switches));
  }
  initialRows_ = rows_;
}

void CFeatureItemStore::ReportItemStates() const {
  // Without a client, each row that is off reports its bare st_base, whatever its initial state.
  if (!facts_.clientInstalled) {
    for (const FeatureRow& row : rows_) {
      if (!row.on) Statistics().Report(row.stBase);
    }
    return;
  }
  // Nothing is reported when the counts differ. Example: a row with st_base 500 that was on and is
  // now off reports 502.
  if (rows_.size() != initialRows_.size()) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].on == initialRows_[i].on) continue;
    Statistics().Report(rows_[i].stBase + (rows_[i].on ? kSwitchedOnReport : kSwitchedOffReport));
  }
}

bool CFeatureItemStore::SetRowOn(int key, bool on) {
  for (FeatureRow& row : rows_) {
    // Only the first row with the key is changed.
    if (row.key != key) continue;
    row.on = on;
    return true;
  }
  return false;
}

CFeatureItemStore& FeatureItems() {
  // The store is built on the first call with the default facts source, so its facts come from the
  // product descriptor.
  static CFeatureItemStore store;
  return store;
}
