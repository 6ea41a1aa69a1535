#pragma once

#include <string>
#include <utility>
#include <vector>

#include "skin/GdiplusObjects.h"
#include "skin/Image.h"

// The pictures of the custom-window items by image id, and the picture
// drawn for an item whose own is missing (PNG 318, loaded once). UI thread
// only; cleared before GDI+ shuts down.
class CCommonImage {
 public:
  static CCommonImage& Instance();

  struct ItemImage {
    int id;
    std::wstring file;  // name inside the items' folder
  };
  // Loads every item's picture that exists in |folder|.
  void LoadItemImages(const std::wstring& folder, const std::vector<ItemImage>& items);
  // Loads |path| under |id|, replacing (and disposing) a picture of that id.
  bool Load(int id, const std::wstring& path);
  // The picture of |id|; null when there is none.
  gdip::Image* Lookup(int id) const;
  // The picture of |id|, or the missing-image picture.
  gdip::Image* LookupOrMissing(int id);
  void Clear();

 private:
  CCommonImage() = default;

  std::vector<std::pair<int, gdip::CImageObject>> images_;
  CImage missing_;
  bool missingTried_ = false;
};
