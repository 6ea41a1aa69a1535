#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "controls/FeatureCheckBox.h"
#include "controls/FeatureItems.h"
#include "controls/MessageFilter.h"
#include "controls/ScrollArithmetic.h"
#include "skin/CommonFont.h"
#include "skin/RenderObject.h"
#include "skin/SkinWindow.h"
#include "skin/WindowImpl.h"
#include "skin/WindowRender.h"

// The scrolling feature list of the custom-install page (class
// "CustomContrlList"): one row per optional feature, a picture, a label and
// a check box, with a separator line between rows, over the page's
// background. A vertical scroll bar appears when the rows do not fit; the
// wheel scrolls the list wherever the focus is while the cursor is over it.
// The parent gets kMsgFeatureListSize (wParam the sum of the sizes of the
// features left clear) after each build, and every WM_COMMAND of the list's
// children (the list's answer is the parent's).
class CScrollWindow : public CWindowImpl,
                      public CSkinWindow,
                      public CWindowRender,
                      public IThreadMessageFilter {
 public:
  static constexpr int kWidth = 415;  // the size of the list's panel picture
  static constexpr int kHeight = 120;
  static constexpr int kRowHeight = 30;

  CScrollWindow() = default;
  ~CScrollWindow() override;

  // The list as a visible child of |parent| over |rect| (its panel picture
  // then gives it its size); null on failure.
  HWND Create(HWND parent, const RECT& rect, int id);
  // Makes the rows anew from |items| (not owned; it must outlive the list
  // or the next Rebuild), reports the size of the features left clear and
  // sets the scroll bar.
  void Rebuild(IFeatureItems* items);
  void EnableScrolling(bool enable);

  int ScrollPosition() const { return position_; }
  const scrolling::Bar& ScrollBar() const { return bar_; }

  HWND GetHwnd() override { return Hwnd(); }
  bool PreTranslateMessage(MSG* message) override;

 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PaintBackground(HDC dc, const RECT& rect) override;
  void PaintContent(HDC dc, const RECT& rect) override;

 private:
  enum class EntryKind { kWindow, kObject };
  struct Entry {
    RECT rect;  // in content coordinates (before scrolling)
    EntryKind kind;
    int id;
    HWND window;
    RenderObjectPtr object;
  };

  void Clear();
  void AddRow(int row);
  void AddObject(RenderObjectPtr object, const RECT& rect);
  void AddCheckBox(int row);
  void AttachCheckBoxes();
  void ReportClearSize() const;
  void UpdateScrollBar();
  void ScrollTo(int position);
  void MoveEntries();
  void OnVScroll(int code, int thumb);
  void OnMouseWheel(int delta);
  void OnCommand(WPARAM wParam);
  void ToggleRow(int row);
  Entry* FindObject(int id);
  RECT ContentRect() const;

  IFeatureItems* items_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<IFeatureCheckBox>> checkBoxes_;
  CCommonFont fonts_;
  scrolling::Bar bar_;
  int position_ = 0;
  bool scrollingEnabled_ = true;
};
