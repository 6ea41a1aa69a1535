#pragma once

#include <string>

#include "components/sites/ComObject.h"
#include "skin/UiLibrary.h"

namespace sites {

// Stands for a window that shows a layout of the skin package.
class CHost final : public CComObject<ui::IHost, &ui::kHostInterface> {
 public:
  CHost() = default;

  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved11() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
  // S_OK when the loaded package holds the layout; kErrNoPackage or
  // kErrNoLayout otherwise.
  HRESULT STDMETHODCALLTYPE Open(LONG flags, BSTR layoutPath) override;

  const std::string& Layout() const { return layout_; }

 private:
  ~CHost() override = default;

  std::string layout_;
};

}  // namespace sites
