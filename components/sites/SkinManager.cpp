/*
 * Passes theme and package paths, as wide strings, to the single CSkinStore instance; a null BSTR
 * gets E_INVALIDARG before the store is reached.
 */
#include "components/sites/SkinManager.h"

#include "components/sites/SkinStore.h"
#include "components/sites/Text.h"

namespace sites {

HRESULT CSkinManager::LoadTheme(BSTR themePath) {
  if (!themePath) return E_INVALIDARG;
  return CSkinStore::Instance().LoadTheme(WideFromBstr(themePath));
}

HRESULT CSkinManager::LoadPackage(BSTR packagePath) {
  if (!packagePath) return E_INVALIDARG;
  return CSkinStore::Instance().LoadPackage(WideFromBstr(packagePath));
}

}  // namespace sites
