/*
 * Turns the owner's messages into shadow moves, shows and hides. The choice is made by the
 * windowless shadow::ReactionTo, and the result goes to the CShadowEdgeWindow given at
 * construction.
 */
#include "controls/ShadowEdgeSubclass.h"

#include "controls/ShadowEdgeWindow.h"
#include "controls/ShadowGeometry.h"

namespace {

// Whether the system shows window contents while they are dragged; a failed query counts as off.
bool DragShowsContents() {
  BOOL on = FALSE;
  return SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &on, 0) && on;
}

}  // namespace

void CShadowEdgeSubclass::OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result) {
  // The setting is read only for WM_MOVING, the one message whose reaction depends on it.
  const bool dragFull = message == WM_MOVING && DragShowsContents();
  switch (shadow::ReactionTo(message, wParam, lParam, dragFull)) {
    case shadow::Reaction::kMove:
      // While dragging, the rectangle the owner is about to take.
      shadow_->FollowOwner(message == WM_MOVING ? reinterpret_cast<const RECT*>(lParam)
                                                : nullptr);
      break;
    case shadow::Reaction::kShow:
      shadow_->Show(true);
      break;
    case shadow::Reaction::kHide:
      shadow_->Show(false);
      break;
    case shadow::Reaction::kNone:
      break;
  }
  // The owner's answer to WM_MOVING is TRUE whatever the reaction, even kNone.
  if (message == WM_MOVING && result) *result = TRUE;
}
