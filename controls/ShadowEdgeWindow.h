#pragma once

#include <windows.h>

#include "controls/ShadowEdge.h"
#include "controls/ShadowEdgeSubclass.h"
#include "skin/GdiplusObjects.h"
#include "skin/WindowImpl.h"

// The shadow window (class "ShadowEdge"): a disabled layered tool window
// owned by the window it surrounds, shaped as a ring so that it never
// covers its owner, drawn with the shadow picture's own alpha.
class CShadowEdgeWindow : public CWindowImpl, public IShadowEdge {
 public:
  static constexpr UINT_PTR kShowTimerId = 10000;  // shows the shadow once

  CShadowEdgeWindow();
  ~CShadowEdgeWindow() override;

  void Release() override { delete this; }
  HWND Create(HWND owner, const RECT* margins, gdip::Image* bitmap, bool ownsBitmap) override;
  LRESULT OnOwnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                         LRESULT* result) override;
  bool Show(bool show) override;

  // Moves the shadow around |ownerRect|, or the owner's present rectangle
  // when null; its size and picture stay.
  void FollowOwner(const RECT* ownerRect);

  // Draws the shadow of |size| from |bitmap| into |dc| (a 32-bit picture
  // that starts transparent): the picture's border stretched around the
  // edges, corners at their own size, the centre left transparent.
  static void PaintShadow(HDC dc, SIZE size, gdip::Image* bitmap, const RECT& margins);

 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  bool HasBitmap() const { return bitmap_ != nullptr; }
  RECT Placement() const;
  void Place();
  void SetRing();
  void Redraw();

  CShadowEdgeSubclass follower_;
  RECT margins_;
  gdip::Image* bitmap_ = nullptr;
  gdip::CImageObject ownedBitmap_;  // set when the shadow owns the picture
};
