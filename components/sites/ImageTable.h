#pragma once

#include <map>
#include <memory>
#include <string>

#include "components/sites/Layout.h"
#include "components/sites/SkinImage.h"

namespace sites {

class CSkinPackage;

// A layout's named pictures, decoded from the package.
struct ImageEntry {
  ImageDefinition definition;
  std::shared_ptr<CSkinImage> picture;  // null when the member is missing or refused
};

class CImageTable {
 public:
  // Decodes each image of |images| from |package| (each member once).
  CImageTable(const std::map<std::string, ImageDefinition>& images, const CSkinPackage& package);

  // The image |name|; null when the layout names no such image or its
  // picture could not be decoded.
  const ImageEntry* Find(const std::string& name) const;
  bool Has(const std::string& name) const { return entries_.count(name) != 0; }

 private:
  std::map<std::string, ImageEntry> entries_;
};

}  // namespace sites
