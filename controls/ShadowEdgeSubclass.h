#pragma once

#include <windows.h>

class CShadowEdgeWindow;

// The part of a shadow that watches its owner's messages and makes the
// shadow follow: moved with the owner, hidden while the owner is hidden,
// minimised or maximised, shown again with it.
class CShadowEdgeSubclass {
 public:
  explicit CShadowEdgeSubclass(CShadowEdgeWindow* shadow) : shadow_(shadow) {}

  void SetOwner(HWND owner) { owner_ = owner; }
  HWND Owner() const { return owner_; }

  // Reacts to the owner's |message|; |result| gets TRUE for WM_MOVING.
  void OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  HWND owner_ = nullptr;
  CShadowEdgeWindow* shadow_;
};
