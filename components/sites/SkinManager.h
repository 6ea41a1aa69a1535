#pragma once

#include "components/sites/ComObject.h"
#include "skin/UiLibrary.h"

namespace sites {

// Takes the theme description and the skin package into the skin store.
class CSkinManager final : public CComObject<ui::ISkinManager, &ui::kSkinManagerInterface> {
 public:
  CSkinManager() = default;

  HRESULT STDMETHODCALLTYPE LoadTheme(BSTR themePath) override;
  HRESULT STDMETHODCALLTYPE LoadPackage(BSTR packagePath) override;

 private:
  ~CSkinManager() override = default;
};

}  // namespace sites
