/*
 * Holds the process's one theme and one skin package, reads each from a file within its size
 * bound, and replaces the stored one only after the new one has loaded.
 */
#include "components/sites/SkinStore.h"

#include "components/sites/FileBytes.h"
#include "components/sites/Limits.h"

namespace sites {

CSkinStore& CSkinStore::Instance() {
  static CSkinStore store;
  return store;
}

HRESULT CSkinStore::LoadTheme(const std::wstring& path) {
  std::string bytes;
  // A read or parse failure returns its own HRESULT and leaves theme_ untouched.
  const HRESULT read = ReadFileBounded(path, kMaxThemeBytes, bytes);
  if (FAILED(read)) return read;
  CTheme theme;
  const HRESULT parsed = theme.Load(bytes);
  if (FAILED(parsed)) return parsed;
  theme_ = std::move(theme);
  return S_OK;
}

HRESULT CSkinStore::LoadPackage(const std::wstring& path) {
  std::string bytes;
  const HRESULT read = ReadFileBounded(path, kMaxPackageFileBytes, bytes);
  if (FAILED(read)) return read;
  // The package is built separately and moved in only on success, so Package() never points at a
  // half-loaded package.
  auto package = std::make_unique<CSkinPackage>();
  const HRESULT loaded = package->Load(bytes);
  if (FAILED(loaded)) return loaded;
  package_ = std::move(package);
  return S_OK;
}

}  // namespace sites
