#pragma once

#include "components/sites/ComObject.h"
#include "skin/UiLibrary.h"

namespace sites {

class CWindowList;

// The library's root object: its window list and its skin manager.
class CRoot final : public CComObject<ui::IRoot, &ui::kRootInterface> {
 public:
  CRoot();

  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetWindowList(IUnknown** list) override;
  HRESULT STDMETHODCALLTYPE GetSkinManager(IUnknown** manager) override;

 private:
  ~CRoot() override;

  CWindowList* windows_;
};

}  // namespace sites
