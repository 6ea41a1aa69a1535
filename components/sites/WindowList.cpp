/*
 * Keeps one COM reference on each host while its window exists; dead entries are pruned on each
 * Add, and every remaining reference is released when the list is destroyed.
 */
#include "components/sites/WindowList.h"

namespace sites {

HRESULT CWindowList::Add(HWND owner, IUnknown* host) {
  if (!IsWindow(owner) || !host) return E_INVALIDARG;
  Prune();
  // The reference taken here is the one that Prune or the destructor releases.
  host->AddRef();
  windows_.emplace_back(owner, host);
  return S_OK;
}

void CWindowList::Prune() {
  std::vector<std::pair<HWND, IUnknown*>> alive;
  for (const auto& [window, host] : windows_) {
    if (IsWindow(window)) {
      alive.emplace_back(window, host);
    } else {
      host->Release();
    }
  }
  windows_ = std::move(alive);
}

CWindowList::~CWindowList() {
  for (const auto& entry : windows_) entry.second->Release();
}

}  // namespace sites
