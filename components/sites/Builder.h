#pragma once

#include <string>

#include "components/sites/ComObject.h"
#include "skin/UiLibrary.h"

namespace sites {

// Builds a layout of the loaded skin package into a window.
class CBuilder final : public CComObject<ui::IBuilder, &ui::kBuilderInterface> {
 public:
  CBuilder() = default;

  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  // kErrNoPackage before a package was loaded, kErrNoLayout when the
  // package has no member of the path's file name, kErrBadLayout when the
  // layout does not parse, kErrNoWindow when |owner| is no window.
  HRESULT STDMETHODCALLTYPE Build(BSTR layoutPath, HWND owner, LONG flags,
                                  ui::IDocument** document) override;

 private:
  ~CBuilder() override = default;
};

// The member name a layout path stands for: its file name.
std::string LayoutMemberName(BSTR layoutPath);

}  // namespace sites
