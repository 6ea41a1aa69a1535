#pragma once

#include <utility>
#include <vector>

#include "components/sites/ComObject.h"
#include "skin/UiLibrary.h"

namespace sites {

// The windows that show built layouts, each with its host, kept (with a
// reference to the host) while the window exists.
class CWindowList final : public CComObject<ui::IWindowList, &ui::kWindowListInterface> {
 public:
  CWindowList() = default;

  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved11() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved13() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Add(HWND owner, IUnknown* host) override;

  size_t Count() const { return windows_.size(); }

 private:
  ~CWindowList() override;
  // Lets go of the entries whose windows are gone.
  void Prune();

  std::vector<std::pair<HWND, IUnknown*>> windows_;
};

}  // namespace sites
