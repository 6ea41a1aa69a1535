#pragma once

#include <windows.h>

// The arithmetic of a window's shadow, without windows.
namespace shadow {

// Left, top, right, bottom thickness of the shadow around its owner.
inline constexpr RECT kDefaultMargins = {5, 3, 5, 7};

// The shadow window's rectangle: the owner's grown by |margins|.
RECT AroundOwner(const RECT& owner, const RECT& margins);

// The part of a shadow window of |size| that the owner covers, in the
// shadow's own coordinates; the window's region is its whole rectangle
// without this one.
RECT OwnerHole(SIZE size, const RECT& margins);

// Where a shadow picture of |picture| size is cut for an eight-piece
// drawing: the corners and edges are the margins, the rest is the centre.
RECT PictureSplits(SIZE picture, const RECT& margins);

// What the shadow does when its owner receives a message.
enum class Reaction { kNone, kMove, kShow, kHide };
// |dragFullWindows|: whether window contents are shown while dragging
// (then the shadow follows the drag itself).
Reaction ReactionTo(UINT message, WPARAM wParam, LPARAM lParam, bool dragFullWindows);

}  // namespace shadow
