#include "components/sites/Root.h"

#include "components/sites/SkinManager.h"
#include "components/sites/WindowList.h"

namespace sites {

CRoot::CRoot() : windows_(new CWindowList()) {}

CRoot::~CRoot() { windows_->Release(); }

HRESULT CRoot::GetWindowList(IUnknown** list) {
  if (!list) return E_POINTER;
  // The list's own interface pointer: callers may use it as IWindowList
  // directly or ask it for kWindowListInterface.
  *list = static_cast<ui::IWindowList*>(windows_);
  windows_->AddRef();
  return S_OK;
}

HRESULT CRoot::GetSkinManager(IUnknown** manager) {
  if (!manager) return E_POINTER;
  *manager = static_cast<ui::ISkinManager*>(new CSkinManager());
  return S_OK;
}

}  // namespace sites
