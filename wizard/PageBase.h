#pragma once

#include <windows.h>

#include <vector>

#include "wizard/WizardApi.h"

// What every page shares: a child dialog of the main window made from the
// page's template, its owner, the children repainted with it, the main
// dialog's background under it, dragging the main window from any free
// point, and no background erase.
class CPageBase : public IPage {
 public:
  CPageBase(int id, int templateId) : id_(id), templateId_(templateId) {}
  ~CPageBase() override;
  CPageBase(const CPageBase&) = delete;
  CPageBase& operator=(const CPageBase&) = delete;

  void Notify(int, int) override {}
  void SetOwner(IMainDialog* owner) override { owner_ = owner; }
  HWND GetHwnd() override { return window_; }
  bool Create(HWND parent, const RECT& rect) override;
  int GetId() override { return id_; }
  void InvalidateChildren(bool erase) override;

  // Registers |child| for InvalidateChildren when it is a window.
  void AddChild(HWND child);

 protected:
  // Sets up the page's controls (WM_INITDIALOG).
  virtual void OnInitDialog() = 0;
  // The page's other messages; false leaves |message| to the dialog manager.
  virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }
  // Draws what the page shows over the background (WM_PAINT).
  virtual void PaintOver(HDC) {}
  // Paints the main dialog's background under the page.
  void PaintBackground(HDC dc);
  HWND Item(int id) const { return GetDlgItem(window_, id); }

  IMainDialog* owner_ = nullptr;
  HWND window_ = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnCommonMessage(UINT message, LPARAM lParam, LRESULT* result);
  void Paint();

  int id_;
  int templateId_;
  std::vector<HWND> children_;
};
