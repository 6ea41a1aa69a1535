#pragma once

#include <functional>
#include <string>
#include <vector>

#include "extras/ModuleSwitch.h"

// The optional client features that the configuration cabinet's
// custom_wnd.ini lists, whether each module is switched on on this machine,
// and the statistics of the ones the user leaves off or changes.

// Row keys: the first loaded item's row is 2400, the feature list's first
// check box.
inline constexpr int kFeatureRowFirstKey = 2400;

struct FeatureItem {
  int position = 0;  // in the section list, skipped sections counted
  int id = 0;
  bool defaultOn = true;
  std::wstring name;
  std::wstring moduleName;
  std::wstring toolId;
  std::wstring onInfo;
  std::wstring offInfo;
  std::wstring smallLogo;
  int stBase = 0;
  int sizeMb = 0;
  bool checkExpire = true;
};

struct FeatureRow {
  int key = 0;
  int itemId = 0;
  std::wstring name;
  std::wstring moduleName;
  bool on = true;
  int stBase = 0;

  bool operator==(const FeatureRow& other) const;
};

// What the store asks of the machine when it loads.
struct FeatureItemFacts {
  bool clientInstalled = false;
  SwitchFacts switches;
};

// The product descriptor's installed-client facts and the system clock.
FeatureItemFacts CurrentFeatureItemFacts();

class CFeatureItemStore {
 public:
  // Receives an item's id and the full path of its small image.
  using SmallImageSink = std::function<void(int itemId, const std::wstring& imagePath)>;
  using FactsSource = std::function<FeatureItemFacts()>;

  explicit CFeatureItemStore(FactsSource facts = CurrentFeatureItemFacts);

  // Where the small images go (the wizard's picture cache); set before LoadItems.
  void SetSmallImageSink(SmallImageSink sink) { smallImages_ = std::move(sink); }

  // Reads "<folder>\custom_wnd.ini" on the first call; later calls do
  // nothing. False when the file is missing or lists no sections.
  bool LoadItems(const std::wstring& folder);
  // One row per loaded item not yet in the rows, its on state from the
  // module's switch; the rows are then kept as the initial state.
  void BuildRows();
  // Queued reports for the rows: without a client, st_base for each row
  // that is off; with one, st_base + 1 for each row switched on since the
  // start and st_base + 2 for each switched off.
  void ReportItemStates() const;
  // The user ticks or clears a row; false when no row has |key|.
  bool SetRowOn(int key, bool on);

  bool IsLoaded() const { return loaded_; }
  const std::wstring& ListName() const { return listName_; }
  const std::vector<FeatureItem>& Items() const { return items_; }
  const std::vector<FeatureRow>& Rows() const { return rows_; }
  const std::vector<FeatureRow>& InitialRows() const { return initialRows_; }

 private:
  bool ReadItems(const std::wstring& folder);
  void HandOverSmallImages(const std::wstring& folder) const;

  FactsSource factsSource_;
  FeatureItemFacts facts_;
  SmallImageSink smallImages_;
  bool attempted_ = false;
  bool loaded_ = false;
  std::wstring listName_;
  std::vector<FeatureItem> items_;
  std::vector<FeatureRow> rows_;
  std::vector<FeatureRow> initialRows_;
};

// The installer's store, loaded once per run.
CFeatureItemStore& FeatureItems();
