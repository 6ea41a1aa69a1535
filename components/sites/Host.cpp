/*
 * Records which layout of the loaded skin package a host shows, after checking the package holds
 * it; flags are ignored.
 */
#include "components/sites/Host.h"

#include "components/sites/Builder.h"
#include "components/sites/Results.h"
#include "components/sites/SkinStore.h"

namespace sites {

HRESULT CHost::Open(LONG, BSTR layoutPath) {
  const CSkinPackage* package = CSkinStore::Instance().Package();
  if (!package) return kErrNoPackage;
  const std::string name = LayoutMemberName(layoutPath);
  if (!package->Find(name)) return kErrNoLayout;
  layout_ = name;
  return S_OK;
}

}  // namespace sites
