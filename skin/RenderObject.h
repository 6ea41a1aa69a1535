#pragma once

#include <windows.h>

#include <memory>

#include "skin/StringItem.h"

// A window-less item (a picture, a separator, a text) drawn by a hosting
// window inside its rectangle (the host's client coordinates). The host owns
// it from the moment it is added and releases it when cleared.
class IRenderObject {
 public:
  virtual void Release() = 0;
  virtual int GetId() = 0;
  virtual int SetId(int id) = 0;  // answers the previous id
  virtual int GetAutoSize() = 0;
  virtual void SetAutoSize(int autoSize) = 0;
  // The rectangle the object needs, into |out| when given; adopted as its
  // rectangle when it measures, auto size is set and |adopt| is non-zero.
  virtual int Measure(RECT* out, int adopt) = 0;
  virtual void GetRect(RECT* out) = 0;
  virtual void SetRect(const RECT& rect) = 0;
  virtual void Draw(HDC dc, LPARAM extra) = 0;
  virtual int GetFlag() = 0;
  virtual int SetFlag(int flag) = 0;  // answers the previous flag
  virtual bool HitTest(POINT point) = 0;
  virtual int OnClick(WPARAM wParam, LPARAM lParam, int x, int y) = 0;
  virtual int OnSetCursor(HWND window, UINT hitTest, UINT message) = 0;
  virtual void SetText(const CStringItem& text) = 0;

 protected:
  ~IRenderObject() = default;
};

// Releases the object it holds (a host's list, a test).
struct RenderObjectRelease {
  void operator()(IRenderObject* object) const {
    if (object) object->Release();
  }
};
using RenderObjectPtr = std::unique_ptr<IRenderObject, RenderObjectRelease>;

// The data and plain behaviour every render object shares.
class CRenderObjectBase : public IRenderObject {
 public:
  int GetId() override { return id_; }
  int SetId(int id) override;
  int GetAutoSize() override { return autoSize_; }
  void SetAutoSize(int autoSize) override { autoSize_ = autoSize; }
  int Measure(RECT* out, int adopt) override;
  void GetRect(RECT* out) override;
  void SetRect(const RECT& rect) override { rect_ = rect; }
  void Draw(HDC, LPARAM) override {}
  int GetFlag() override { return flag_; }
  int SetFlag(int flag) override;
  bool HitTest(POINT point) override { return PtInRect(&rect_, point) != FALSE; }
  int OnClick(WPARAM, LPARAM, int, int) override { return 0; }
  int OnSetCursor(HWND, UINT, UINT) override { return 0; }
  void SetText(const CStringItem& text) override { text_ = text; }
  virtual ~CRenderObjectBase() = default;

 protected:
  // All four coordinates 0: the host placed nothing.
  bool IsUnplaced() const;

  int id_ = 0;
  RECT rect_ = {};
  int flag_ = 1;
  int autoSize_ = 1;
  CStringItem text_;
};
