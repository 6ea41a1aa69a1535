#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "components/sites/SkinPackage.h"
#include "components/sites/Theme.h"

namespace sites {

// What the skin manager was given: the theme description and the skin
// package, kept for the layouts built later. UI thread only.
class CSkinStore {
 public:
  static CSkinStore& Instance();

  // Reads and parses the theme description at |path|; on failure the
  // built-in styles stay.
  HRESULT LoadTheme(const std::wstring& path);
  // Reads the package at |path| into memory; on failure the package loaded
  // before (if any) stays.
  HRESULT LoadPackage(const std::wstring& path);

  const CTheme& Theme() const { return theme_; }
  // Null until a package was loaded.
  const CSkinPackage* Package() const { return package_.get(); }

 private:
  CSkinStore() = default;

  CTheme theme_;
  std::unique_ptr<CSkinPackage> package_;
};

}  // namespace sites
