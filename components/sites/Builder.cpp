/*
 * Turns a layout path into a built document. The path's file name selects a member of the loaded
 * skin package, whose bytes are parsed into a Layout. That Layout goes with the owner window, the
 * store's theme and the package to CDocument::Create, and each failure's HRESULT is returned
 * unchanged.
 */
#include "components/sites/Builder.h"

#include "components/sites/Document.h"
#include "components/sites/Layout.h"
#include "components/sites/Results.h"
#include "components/sites/SkinStore.h"
#include "components/sites/Text.h"

namespace sites {

std::string LayoutMemberName(BSTR layoutPath) {
  const std::wstring path = WideFromBstr(layoutPath);
  // Both separators count: for "skins\main/page.xml" the member name is "page.xml", and a path
  // with neither is taken whole.
  const size_t slash = path.find_last_of(L"\\/");
  return Utf8FromWide(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

HRESULT CBuilder::Build(BSTR layoutPath, HWND owner, LONG, ui::IDocument** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  const CSkinStore& store = CSkinStore::Instance();
  const CSkinPackage* package = store.Package();
  if (!package) return kErrNoPackage;
  const std::string* bytes = package->Find(LayoutMemberName(layoutPath));
  if (!bytes) return kErrNoLayout;
  Layout layout;
  const HRESULT parsed = ParseLayout(*bytes, layout);
  if (FAILED(parsed)) return parsed;
  CDocument* built = nullptr;
  const HRESULT created = CDocument::Create(layout, owner, store.Theme(), *package, &built);
  if (FAILED(created)) return created;
  *document = built;
  return S_OK;
}

}  // namespace sites
