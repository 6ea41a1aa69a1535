#pragma once

#include <windows.h>

#include <string>

#include "components/sites/ComObject.h"
#include "components/sites/Layout.h"
#include "components/sites/Theme.h"
#include "skin/UiLibrary.h"

namespace sites {

class CControl;

// What a control tells the document it belongs to.
class CControlOwner {
 public:
  virtual void Invalidate(const RECT& area) = 0;
  virtual bool HasImage(const std::string& name) const = 0;
  // Calls the document back every |period| ms while |control| slides.
  virtual void StartSlide(CControl& control, UINT period) = 0;

 protected:
  ~CControlOwner() = default;
};

// One control of a built layout: its place, looks and state.
class CControl final : public CComObject<ui::IControl, &ui::kControlInterface> {
 public:
  static constexpr int kSlideFrames = 10;

  // A picture's move from the image shown before to the current one.
  struct Slide {
    std::string from;
    int frame = 0;  // 0 to kSlideFrames
    bool running = false;
  };

  CControl(CControlOwner* owner, const ControlDefinition& definition, const CControl* parent,
           const Style& style);

  HRESULT STDMETHODCALLTYPE SetVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE SetEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE SetText(BSTR text) override;
  HRESULT STDMETHODCALLTYPE GetText(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE SetPicture(BSTR name) override;
  HRESULT STDMETHODCALLTYPE SetProgress(LONG value) override;
  HRESULT STDMETHODCALLTYPE GetStyle(LONG* style) override;
  HRESULT STDMETHODCALLTYPE Animate(LONG kind, LONG step) override;

  // The document is gone: changes are kept but nothing is redrawn.
  void Detach() { owner_ = nullptr; }

  LONG Id() const { return definition_.id; }
  ControlKind Kind() const { return definition_.kind; }
  const ControlDefinition& Definition() const { return definition_; }
  const Style& Look() const { return style_; }
  // In the canvas's coordinates.
  const RECT& Bounds() const { return bounds_; }
  // Visible itself and within visible parents.
  bool Shown() const { return visible_ && (!parent_ || parent_->Shown()); }
  // Enabled itself and within enabled parents.
  bool Active() const { return enabled_ && (!parent_ || parent_->Active()); }
  bool Clickable() const { return definition_.clickable; }
  const std::wstring& Text() const { return text_; }
  const std::string& Picture() const { return picture_; }
  LONG Value() const { return value_; }
  const Slide& Sliding() const { return slide_; }
  // One frame further; false once the slide is over.
  bool StepSlide();

 private:
  void Changed();

  CControlOwner* owner_;
  ControlDefinition definition_;
  const CControl* parent_;
  Style style_;
  RECT bounds_ = {};
  bool visible_;
  bool enabled_;
  std::wstring text_;
  std::string picture_;
  LONG value_;
  UINT slideStep_ = 0;
  Slide slide_;
};

}  // namespace sites
