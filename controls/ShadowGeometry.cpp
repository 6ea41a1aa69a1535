/*
 * Pure rectangle arithmetic and a message-to-reaction table for the shadow. The window code and
 * the subclass call these so the geometry can be checked without windows.
 */
#include "controls/ShadowGeometry.h"

namespace shadow {

RECT AroundOwner(const RECT& owner, const RECT& margins) {
  // Example: the owner {100,100,500,400} with margins {5,3,5,7} gives {95,97,505,407}.
  return RECT{owner.left - margins.left, owner.top - margins.top, owner.right + margins.right,
              owner.bottom + margins.bottom};
}

RECT OwnerHole(SIZE size, const RECT& margins) {
  return RECT{margins.left, margins.top, size.cx - margins.right, size.cy - margins.bottom};
}

RECT PictureSplits(SIZE picture, const RECT& margins) { return OwnerHole(picture, margins); }

Reaction ReactionTo(UINT message, WPARAM wParam, LPARAM lParam, bool dragFullWindows) {
  switch (message) {
    case WM_MOVE:
      return Reaction::kMove;
    case WM_MOVING:
      // Without full-window dragging, the shadow waits for the WM_MOVE that follows the drop.
      return dragFullWindows ? Reaction::kMove : Reaction::kNone;
    case WM_SIZE:
      // A restore, or any other size change, shows the shadow again.
      return wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED ? Reaction::kHide
                                                                  : Reaction::kShow;
    case WM_SHOWWINDOW:
      return wParam ? Reaction::kShow : Reaction::kHide;
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      // A null WINDOWPOS gives no reaction rather than a read through null.
      if (!position) return Reaction::kNone;
      // When both flags are set, showing wins.
      if (position->flags & SWP_SHOWWINDOW) return Reaction::kShow;
      if (position->flags & SWP_HIDEWINDOW) return Reaction::kHide;
      return Reaction::kNone;
    }
    default:
      return Reaction::kNone;
  }
}

}  // namespace shadow
