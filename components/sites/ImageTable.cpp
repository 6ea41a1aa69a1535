/*
 * Builds a layout's name-to-picture map, decoding each package member once and sharing the result
 * among images that name the same file.
 */
#include "components/sites/ImageTable.h"

#include "components/sites/SkinPackage.h"

namespace sites {

CImageTable::CImageTable(const std::map<std::string, ImageDefinition>& images,
                         const CSkinPackage& package) {
  std::map<std::string, std::shared_ptr<CSkinImage>> decoded;
  for (const auto& [name, definition] : images) {
    // Images whose files give the same MemberKey share one decoded picture; a missing member is
    // stored as null, so it is looked up only once.
    const std::string key = MemberKey(definition.file);
    auto found = decoded.find(key);
    if (found == decoded.end()) {
      const std::string* png = package.Find(definition.file);
      found = decoded.emplace(key, png ? CSkinImage::Decode(*png) : nullptr).first;
    }
    entries_[name] = ImageEntry{definition, found->second};
  }
}

const ImageEntry* CImageTable::Find(const std::string& name) const {
  const auto found = entries_.find(name);
  // Entries with a null picture count as absent here, although Has still reports them.
  if (found == entries_.end() || !found->second.picture) return nullptr;
  return &found->second;
}

}  // namespace sites
