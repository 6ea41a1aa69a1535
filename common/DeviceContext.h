#pragma once

#include <windows.h>

#include "common/ScopedHandle.h"

// A device context made by CreateCompatibleDC or CreateDC.
struct CreatedDcTraits {
  using Type = HDC;
  static HDC None() { return nullptr; }
  static bool IsValid(HDC dc) { return dc != nullptr; }
  static void Close(HDC dc) { DeleteDC(dc); }
};

using CCreatedDc = CScopedHandle<CreatedDcTraits>;

// The device context of |window| (null: the screen) for the scope.
class CWindowDc {
 public:
  explicit CWindowDc(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
  ~CWindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  CWindowDc(const CWindowDc&) = delete;
  CWindowDc& operator=(const CWindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// |object| selected into |dc| for the scope; the previous one comes back.
// Selecting none does nothing.
class CSelection {
 public:
  CSelection(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~CSelection() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  CSelection(const CSelection&) = delete;
  CSelection& operator=(const CSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The saved state of |dc| (SaveDC) restored at the end of the scope.
class CSavedDcState {
 public:
  explicit CSavedDcState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  ~CSavedDcState() {
    if (saved_ != 0) RestoreDC(dc_, saved_);
  }
  CSavedDcState(const CSavedDcState&) = delete;
  CSavedDcState& operator=(const CSavedDcState&) = delete;

 private:
  HDC dc_;
  int saved_;
};
