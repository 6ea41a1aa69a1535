#pragma once

#include <windows.h>

#include <memory>

#include "skin/DrawBkg.h"

// The skinned face of a feature row's check box: an object that takes over
// the row's BUTTON (BS_AUTOCHECKBOX) and paints it over the page
// background. The button keeps its own behaviour (clicks, check state).
class IFeatureCheckBox {
 public:
  virtual ~IFeatureCheckBox() = default;
  // Takes over |button|; |bkgOwner| paints what lies behind it (not owned,
  // may be null). False when the button cannot be taken over.
  virtual bool Attach(HWND button, IDrawBkg* bkgOwner) = 0;
};

// The face the feature list gives its check boxes: the picture button in its
// check-box style over the list's background, text colour 0.
std::unique_ptr<IFeatureCheckBox> MakeFeatureCheckBox();
