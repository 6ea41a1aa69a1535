#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

#include "components/sites/Canvas.h"
#include "components/sites/ComObject.h"
#include "components/sites/Control.h"
#include "components/sites/ImageTable.h"
#include "components/sites/Layout.h"
#include "skin/UiLibrary.h"

namespace sites {

class CTheme;
class CSkinPackage;

// A layout built into an owner window: its controls, drawn in one child
// window (the canvas), and the sink their clicks go to.
class CDocument final : public CComObject<ui::IDocument, &ui::kDocumentInterface>,
                        private CControlOwner,
                        private CCanvasClient {
 public:
  // Builds |layout| into |owner|, whose client area takes the layout's
  // size; the pictures come from |package|, the styles from |theme|.
  static HRESULT Create(const Layout& layout, HWND owner, const CTheme& theme,
                        const CSkinPackage& package, CDocument** document);

  HRESULT STDMETHODCALLTYPE FindControl(LONG id, ui::IControl** control) override;
  HRESULT STDMETHODCALLTYPE Redraw() override;
  HRESULT STDMETHODCALLTYPE Advise(IDispatch* sink) override;

  HWND Canvas() const { return canvas_; }

 private:
  CDocument(const Layout& layout, const CTheme& theme, const CSkinPackage& package);
  ~CDocument() override;

  void AddControls(const std::vector<ControlDefinition>& definitions, const CControl* parent,
                   const CTheme& theme);
  CControl* Find(LONG id) const;
  // The top clickable, enabled and shown control at |point|.
  CControl* ClickableAt(POINT point) const;
  ImageState StateOf(const CControl& control) const;
  void Invalidate(const CControl* control);
  void MoveWindowByCaption();

  // CControlOwner
  void Invalidate(const RECT& area) override;
  bool HasImage(const std::string& name) const override;
  void StartSlide(CControl& control, UINT period) override;

  // CCanvasClient
  void Paint(HDC dc) override;
  void MouseMove(POINT point) override;
  void MouseLeave() override;
  void ButtonDown(POINT point) override;
  void ButtonUp(POINT point) override;
  bool HandAt(POINT point) const override;
  void Timer(UINT_PTR id) override;
  void Clicked(LONG id) override;
  void CanvasGone() override;

  CImageTable images_;
  std::vector<CControl*> controls_;  // one reference each, parents before children
  HWND canvas_ = nullptr;
  IDispatch* sink_ = nullptr;
  CControl* hover_ = nullptr;
  CControl* pressed_ = nullptr;
  int width_;
  int height_;
  int caption_;
  DWORD background_;
};

}  // namespace sites
