/*
 * Keeps the item pictures in one instance, as a list of id and owned GDI+ bitmap pairs searched in
 * order. Load keeps each id once. LookupOrMissing falls back to a missing-image picture taken from
 * the resources on first need. Clear drops everything and lets the fallback be loaded again.
 */
#include "skin/CommonImage.h"

#include "common/FileSystem.h"
#include "resources/Codes.h"

CCommonImage& CCommonImage::Instance() {
  static CCommonImage cache;
  return cache;
}

void CCommonImage::LoadItemImages(const std::wstring& folder,
                                  const std::vector<ItemImage>& items) {
  for (const ItemImage& item : items) {
    const std::wstring path = WithBackslash(folder) + item.file;
    // Items with no file name or an absent file are skipped, so an earlier picture of that id
    // stays.
    if (!item.file.empty() && FileExists(path)) Load(item.id, path);
  }
}

bool CCommonImage::Load(int id, const std::wstring& path) {
  gdip::Image* bitmap = nullptr;
  // Decoded before the list is touched, so a failed load leaves an existing picture of the id in
  // place.
  if (gdip::Call(gdip::Api().GdipCreateBitmapFromFile, path.c_str(), &bitmap) != gdip::kOk ||
      !bitmap) {
    return false;
  }
  for (auto& entry : images_) {
    if (entry.first != id) continue;
    // Reset disposes the old bitmap, which keeps ids unique in images_.
    entry.second.Reset(bitmap);
    return true;
  }
  images_.emplace_back(id, gdip::CImageObject(bitmap));
  return true;
}

gdip::Image* CCommonImage::Lookup(int id) const {
  for (const auto& entry : images_) {
    if (entry.first == id) return entry.second.Get();
  }
  return nullptr;
}

gdip::Image* CCommonImage::LookupOrMissing(int id) {
  if (gdip::Image* found = Lookup(id)) return found;
  // missingTried_ limits the resource load to one attempt; after a failure every later call
  // returns null.
  if (!missingTried_) missing_.LoadFromResource(kPngMissingImage, L"PNG");
  missingTried_ = true;
  return missing_.GetBitmap();
}

void CCommonImage::Clear() {
  images_.clear();
  missing_.Unload();
  missingTried_ = false;
}
