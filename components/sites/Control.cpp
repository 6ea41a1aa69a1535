/*
 * Holds one control's changeable state behind ui::IControl and reports each change to its owner,
 * which redraws the control's bounds. Bounds are fixed at construction in canvas coordinates. When
 * Animate has set a slide step, a picture change keeps the old picture in a Slide and asks the
 * owner to call StepSlide periodically until kSlideFrames frames have passed. After Detach, the
 * setters still change state but nothing is invalidated.
 */
#include "components/sites/Control.h"

#include <algorithm>

#include "components/sites/Limits.h"
#include "components/sites/Text.h"

namespace sites {

namespace {

constexpr LONG kMinSlideStep = 10;
constexpr LONG kMaxSlideStep = 1000;

}  // namespace

CControl::CControl(CControlOwner* owner, const ControlDefinition& definition,
                   const CControl* parent, const Style& style)
    : owner_(owner),
      definition_(definition),
      parent_(parent),
      style_(style),
      visible_(definition.visible),
      enabled_(definition.enabled),
      text_(definition.text),
      picture_(definition.image),
      value_(definition.value) {
  // The tree lives in the document; this copy needs no children.
  definition_.children.clear();
  bounds_ = definition.rect;
  // Parent bounds are already in canvas coordinates, so positions nest: a left of 5 inside a
  // parent whose left is 100 becomes 105.
  if (parent) OffsetRect(&bounds_, parent->Bounds().left, parent->Bounds().top);
}

void CControl::Changed() {
  if (owner_) owner_->Invalidate(bounds_);
}

HRESULT CControl::SetVisible(BOOL visible) {
  visible_ = visible != FALSE;
  Changed();
  return S_OK;
}

HRESULT CControl::SetEnabled(BOOL enabled) {
  enabled_ = enabled != FALSE;
  Changed();
  return S_OK;
}

HRESULT CControl::SetText(BSTR text) {
  text_ = WideFromBstr(text);
  if (text_.size() > kMaxTextChars) text_.resize(kMaxTextChars);
  Changed();
  return S_OK;
}

HRESULT CControl::GetText(BSTR* text) {
  if (!text) return E_POINTER;
  *text = SysAllocStringLen(text_.data(), static_cast<UINT>(text_.size()));
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT CControl::SetPicture(BSTR name) {
  const std::string picture = Utf8FromWide(WideFromBstr(name));
  // Names the document's image table lacks are refused, and so is every name once the control is
  // detached.
  if (!owner_ || !owner_->HasImage(picture)) return E_INVALIDARG;
  if (picture == picture_) return S_OK;
  // A slide runs only for a picture control with a nonzero step that showed some picture before;
  // the step becomes the owner's callback period.
  if (slideStep_ != 0 && definition_.kind == ControlKind::kPicture && !picture_.empty()) {
    slide_ = Slide{picture_, 0, true};
    owner_->StartSlide(*this, slideStep_);
  }
  picture_ = picture;
  Changed();
  return S_OK;
}

HRESULT CControl::SetProgress(LONG value) {
  if (definition_.kind != ControlKind::kProgress) return E_NOTIMPL;
  value_ = std::clamp(value, 0L, static_cast<LONG>(definition_.range));
  Changed();
  return S_OK;
}

HRESULT CControl::GetStyle(LONG* style) {
  if (!style) return E_POINTER;
  *style = (visible_ ? ui::kStyleVisible : 0) | (enabled_ ? 0 : ui::kStyleDisabled);
  return S_OK;
}

HRESULT CControl::Animate(LONG kind, LONG step) {
  if (kind != ui::kAnimateSlide) return E_INVALIDARG;
  if (definition_.kind != ControlKind::kPicture) return E_NOTIMPL;
  // A step of 0 or less turns the slides off again.
  slideStep_ = step <= 0 ? 0 : static_cast<UINT>(std::clamp(step, kMinSlideStep, kMaxSlideStep));
  return S_OK;
}

bool CControl::StepSlide() {
  if (!slide_.running) return false;
  // A default Slide is not running, so the last frame returns false and the caller stops calling.
  if (++slide_.frame >= kSlideFrames) slide_ = Slide();
  Changed();
  return slide_.running;
}

}  // namespace sites
