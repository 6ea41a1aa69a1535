#include "wizard/FeatureItemsHookup.h"

#include "common/RunLog.h"
#include "extras/FeatureItemStore.h"
#include "skin/CommonImage.h"

namespace {

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

// Runs on the UI thread, inside the configuration cabinet's arrival: the
// small pictures are read before the cabinet's folder is removed.
void LoadFeatureItemsFrom(const std::wstring& customWndIni) {
  CFeatureItemStore& store = FeatureItems();
  store.SetSmallImageSink([](int itemId, const std::wstring& imagePath) {
    CCommonImage::Instance().Load(itemId, imagePath);
  });
  const bool loaded = store.LoadItems(FolderOf(customWndIni));
  runlog::Write(L"feature items", loaded ? std::to_wstring(store.Items().size()) + L" items"
                                         : L"none in the configuration cabinet");
}

void BuildFeatureItemRows() {
  if (FeatureItems().IsLoaded()) FeatureItems().BuildRows();
}

void ReportFeatureItemStates() { FeatureItems().ReportItemStates(); }
