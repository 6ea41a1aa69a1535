/*
 * Looks up the layout's controls by id once at Bind and keeps them; each setter then forwards to
 * the kept control and does nothing for an id that was never found.
 */
#include "wizard/BoundControls.h"

void CBoundControls::Bind(ui::IDocument* document, std::initializer_list<LONG> ids) {
  // Rebinding drops every earlier control first, so a null document leaves nothing bound.
  controls_.clear();
  if (!document) return;
  for (LONG id : ids) {
    CComPtr<ui::IControl> control;
    // A failed or empty lookup leaves the id out, which Has reports and every setter then skips.
    if (SUCCEEDED(document->FindControl(id, control.Receive())) && control) {
      controls_[id] = std::move(control);
    }
  }
}

ui::IControl* CBoundControls::Find(LONG id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second.Get();
}

void CBoundControls::SetVisible(LONG id, bool visible) {
  if (ui::IControl* control = Find(id)) control->SetVisible(visible ? TRUE : FALSE);
}

void CBoundControls::SetEnabled(LONG id, bool enabled) {
  if (ui::IControl* control = Find(id)) control->SetEnabled(enabled ? TRUE : FALSE);
}

void CBoundControls::SetText(LONG id, const std::wstring& text) {
  ui::IControl* control = Find(id);
  if (!control) return;
  // The text reaches the control as a BSTR made for this call.
  const CBstr value(text);
  control->SetText(value.Get());
}

void CBoundControls::SetProgress(LONG id, LONG value) {
  if (ui::IControl* control = Find(id)) control->SetProgress(value);
}

void CBoundControls::SetPicture(LONG id, const std::wstring& name) {
  ui::IControl* control = Find(id);
  if (!control) return;
  const CBstr value(name);
  control->SetPicture(value.Get());
}

void CBoundControls::Animate(LONG id, LONG kind, LONG step) {
  if (ui::IControl* control = Find(id)) control->Animate(kind, step);
}
