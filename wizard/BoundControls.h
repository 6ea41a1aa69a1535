#pragma once

#include <windows.h>

#include <initializer_list>
#include <map>
#include <string>

#include "common/ComPtr.h"
#include "skin/UiLibrary.h"

// The controls of a built layout by id. A control the layout lacks (or
// every control, without a layout) is simply not there: operations on it do
// nothing.
class CBoundControls {
 public:
  void Bind(ui::IDocument* document, std::initializer_list<LONG> ids);
  void Clear() { controls_.clear(); }
  bool Has(LONG id) const { return controls_.count(id) != 0; }

  void SetVisible(LONG id, bool visible);
  void SetEnabled(LONG id, bool enabled);
  void SetText(LONG id, const std::wstring& text);
  void SetProgress(LONG id, LONG value);
  void SetPicture(LONG id, const std::wstring& name);
  void Animate(LONG id, LONG kind, LONG step);

 private:
  ui::IControl* Find(LONG id) const;

  std::map<LONG, CComPtr<ui::IControl>> controls_;
};
