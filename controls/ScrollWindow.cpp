/*
 * Builds a scrolling feature list inside a registered child window. Rebuild asks IFeatureItems for
 * the rows and lays out, per row, an icon, a measured label, a check box window and a separator as
 * entries in content coordinates. UpdateScrollBar sizes the bar from the entries' extent, and
 * ScrollTo moves every entry up by position_ through MoveEntries. Check box clicks arrive as
 * WM_COMMAND, flip the item's state and relabel the row before going on to the parent. A thread
 * message filter sends wheel turns over the list to it.
 */
#include "controls/ScrollWindow.h"

#include <algorithm>
#include <utility>

#include "controls/ResizeWindow.h"
#include "resources/Codes.h"
#include "skin/ImageRender.h"
#include "skin/TextRender.h"

namespace {

constexpr wchar_t kListClass[] = L"CustomContrlList";
constexpr wchar_t kCheckBoxText[] = L"checkbox";

// A row's parts, relative to the row's top.
constexpr RECT kIconRect = {24, 7, 40, 23};
constexpr RECT kLabelRect = {45, 8, 145, 20};
constexpr RECT kCheckBoxRect = {0, 8, 16, 24};
constexpr SIZE kSeparatorSize = {400, 1};  // PNG 317

bool RegisterListClass() {
  // The static lambda runs once per process; later calls reuse its atom, zero included.
  static const ATOM atom = [] {
    WNDCLASSEXW wc = {sizeof(wc)};
    // DefWindowProcW serves only until SubclassWindow routes messages to this object.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kListClass;
    return RegisterClassExW(&wc);
  }();
  return atom != 0;
}

RECT Offset(RECT rect, int dy) {
  OffsetRect(&rect, 0, dy);
  return rect;
}

int CheckBoxId(int row) { return kFeatureCheckBoxFirstId + row; }

}  // namespace

CScrollWindow::~CScrollWindow() {
  // The window is this object's own: its last messages come here while the
  // object is still whole.
  if (Hwnd()) DestroyWindow(Hwnd());
  // Removing a filter that is no longer in the list leaves the list unchanged.
  RemoveMessageFilter(this);
}

HWND CScrollWindow::Create(HWND parent, const RECT& rect, int id) {
  // A second Create on the same object fails.
  if (Hwnd() || !RegisterListClass()) return nullptr;
  const HWND window = CreateWindowExW(
      0, kListClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
      rect.right - rect.left, rect.bottom - rect.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!window) return nullptr;
  if (!SubclassWindow(window)) {
    DestroyWindow(window);
    return nullptr;
  }
  SetHwnd(window);
  SetFocus(window);
  // The fixed list size applies only when the panel picture loads; otherwise the window keeps
  // rect's size.
  if (background_.LoadPngViaFile(kPngFeatureList)) {
    ResizeWindow(window, kWidth, kHeight);
  }
  AddMessageFilter(this);
  return window;
}

void CScrollWindow::EnableScrolling(bool enable) {
  scrollingEnabled_ = enable;
  UpdateScrollBar();
}

void CScrollWindow::Clear() {
  checkBoxes_.clear();
  for (Entry& entry : entries_) {
    if (entry.kind == EntryKind::kWindow && IsWindow(entry.window)) DestroyWindow(entry.window);
  }
  entries_.clear();
  position_ = 0;
}

void CScrollWindow::Rebuild(IFeatureItems* items) {
  Clear();
  items_ = items;
  // items_ is kept even without a window, but nothing is built then.
  if (!Hwnd() || !items_) return;
  const int count = items_->Count();
  for (int row = 0; row < count; ++row) {
    AddRow(row);
    if (row + 1 < count) {
      RenderObjectPtr separator = CExImageRender::Create();
      static_cast<CExImageRender*>(separator.get())->LoadSeparator();
      // Each separator sits at the top of the next row, so n rows get n - 1 separators.
      const int y = kRowHeight * (row + 1);
      AddObject(std::move(separator), RECT{0, y, kSeparatorSize.cx, y + kSeparatorSize.cy});
    }
  }
  AttachCheckBoxes();
  ReportClearSize();
  UpdateScrollBar();
  InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CScrollWindow::AddRow(int row) {
  const int y = kRowHeight * row;
  RenderObjectPtr icon = CImageRender::Create();
  static_cast<CImageRender*>(icon.get())->SetImageId(items_->ImageId(row));
  // Icons take the row as their id and labels take the check box id, so a label can be found from
  // its box's command.
  icon->SetId(row);
  AddObject(std::move(icon), Offset(kIconRect, y));

  RenderObjectPtr label = CTextRender::Create();
  label->SetId(CheckBoxId(row));
  label->SetText(items_->Text(row, items_->IsChecked(CheckBoxId(row))));
  label->SetRect(Offset(kLabelRect, y));
  RECT measured = {};
  // The label's entry keeps the measured rect rather than kLabelRect.
  label->Measure(&measured, 1);
  AddObject(std::move(label), measured);

  AddCheckBox(row);
}

void CScrollWindow::AddObject(RenderObjectPtr object, const RECT& rect) {
  object->SetRect(rect);
  const int id = object->GetId();
  entries_.push_back(Entry{rect, EntryKind::kObject, id, nullptr, std::move(object)});
}

void CScrollWindow::AddCheckBox(int row) {
  const RECT rect = Offset(kCheckBoxRect, kRowHeight * row);
  const HWND box = CreateWindowExW(
      0, L"BUTTON", kCheckBoxText, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, rect.left, rect.top,
      rect.right - rect.left, rect.bottom - rect.top, Hwnd(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(CheckBoxId(row))), GetModuleHandleW(nullptr),
      nullptr);
  if (!box) return;
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.GetFont(kFontNormal)), FALSE);
  // Created checked; AttachCheckBoxes later sets each box to its item's state.
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  entries_.push_back(Entry{rect, EntryKind::kWindow, CheckBoxId(row), box, nullptr});
}

void CScrollWindow::AttachCheckBoxes() {
  for (int row = 0; row < items_->Count(); ++row) {
    const HWND box = GetDlgItem(Hwnd(), CheckBoxId(row));
    if (!box) continue;
    std::unique_ptr<IFeatureCheckBox> face = MakeFeatureCheckBox();
    if (face->Attach(box, BkgOwner())) checkBoxes_.push_back(std::move(face));
    const bool checked = items_->IsChecked(CheckBoxId(row));
    SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void CScrollWindow::ReportClearSize() const {
  WPARAM clear = 0;
  for (int row = 0; row < items_->Count(); ++row) {
    // Sums the sizes of the unchecked rows; the parent gets the total as wParam.
    if (!items_->IsChecked(CheckBoxId(row))) clear += items_->Size(row);
  }
  SendMessageW(GetParent(Hwnd()), kMsgFeatureListSize, clear, 0);
}

RECT CScrollWindow::ContentRect() const {
  // The extent runs from the origin to the largest right and bottom of any entry, in unscrolled
  // coordinates.
  RECT content = {0, 0, 0, 0};
  for (const Entry& entry : entries_) {
    content.right = std::max(content.right, entry.rect.right);
    content.bottom = std::max(content.bottom, entry.rect.bottom);
  }
  return content;
}

void CScrollWindow::UpdateScrollBar() {
  if (!Hwnd()) return;
  RECT client = {};
  GetClientRect(Hwnd(), &client);
  // The content starts at the list's top, whatever the first row leaves
  // free there.
  const int contentHeight = ContentRect().bottom;
  bar_ = entries_.empty() ? scrolling::Bar{}
                          : scrolling::VerticalBar(contentHeight, client.bottom - client.top,
                                                   scrollingEnabled_);
  // Every update puts the list back at position 0, as the new bar's position is 0.
  const int previous = std::exchange(position_, 0);
  if (!bar_.shown) {
    ShowScrollBar(Hwnd(), SB_BOTH, FALSE);
  } else {
    SCROLLINFO info = {sizeof(info)};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = bar_.range.minimum;
    info.nMax = bar_.range.maximum;
    info.nPage = static_cast<UINT>(bar_.range.page);
    info.nPos = 0;
    SetScrollInfo(Hwnd(), SB_VERT, &info, TRUE);
    ShowScrollBar(Hwnd(), SB_VERT, TRUE);
  }
  // The rows go back to the top with the bar.
  if (previous != 0) MoveEntries();
}

void CScrollWindow::ScrollTo(int position) {
  if (position == position_) return;
  position_ = position;
  // No clamp here; callers pass positions from AfterScroll or AfterWheel.
  SetScrollPos(Hwnd(), SB_VERT, position_, TRUE);
  MoveEntries();
}

void CScrollWindow::MoveEntries() {
  const bool visible = IsWindowVisible(Hwnd()) != FALSE;
  // The rows move without a picture in between; the whole list is drawn
  // once afterwards.
  if (visible) SendMessageW(Hwnd(), WM_SETREDRAW, FALSE, 0);
  for (Entry& entry : entries_) {
    const RECT place = Offset(entry.rect, -position_);
    if (entry.kind == EntryKind::kWindow) {
      MoveWindow(entry.window, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, TRUE);
    } else {
      entry.object->SetRect(place);
    }
  }
  if (!visible) return;
  SendMessageW(Hwnd(), WM_SETREDRAW, TRUE, 0);
  RedrawWindow(Hwnd(), nullptr, nullptr,
               RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CScrollWindow::OnVScroll(int code, int thumb) {
  ScrollTo(scrolling::AfterScroll(code, position_, thumb, bar_.range));
}

void CScrollWindow::OnMouseWheel(int delta) {
  if (!bar_.shown) return;
  ScrollTo(scrolling::AfterWheel(position_, delta, bar_.range));
}

CScrollWindow::Entry* CScrollWindow::FindObject(int id) {
  for (Entry& entry : entries_) {
    if (entry.kind == EntryKind::kObject && entry.id == id) return &entry;
  }
  return nullptr;
}

void CScrollWindow::ToggleRow(int row) {
  const int id = CheckBoxId(row);
  // The auto check box has already flipped itself. The item follows by negating its own stored
  // state rather than by reading the box.
  const bool checked = !items_->IsChecked(id);
  items_->SetChecked(id, checked);
  Entry* label = FindObject(id);
  if (!label) return;
  RECT before = {};
  label->object->GetRect(&before);
  label->object->SetText(items_->Text(row, checked));
  RECT after = {};
  label->object->Measure(&after, 1);
  // Measure answers in scrolled window coordinates, and adding position_ stores the rect back in
  // content coordinates. Example: at position 40, a label measured at top 8 is stored at 48.
  label->rect = Offset(after, position_);
  RECT changed = {};
  UnionRect(&changed, &before, &after);
  InvalidateRect(Hwnd(), &changed, FALSE);
}

void CScrollWindow::OnCommand(WPARAM wParam) {
  if (!items_ || HIWORD(wParam) != BN_CLICKED) return;
  const int id = LOWORD(wParam);
  const int row = id - kFeatureCheckBoxFirstId;
  if (row >= 0 && row < items_->Count()) {
    ToggleRow(row);
    return;
  }
  // Ids in the second range only flip the item's state here.
  const int entry = id - kFeatureSecondFirstId;
  if (entry >= 0 && entry < items_->SecondCount()) {
    items_->SetChecked(id, !items_->IsChecked(id));
  }
}

bool CScrollWindow::PreTranslateMessage(MSG* message) {
  if (message->message != WM_MOUSEWHEEL || !Hwnd() || !IsWindowVisible(Hwnd())) return false;
  POINT cursor = {};
  GetCursorPos(&cursor);
  RECT window = {};
  GetWindowRect(Hwnd(), &window);
  // While the cursor is over the list, the wheel turn is sent here directly, and returning true
  // makes the hook drop the original message.
  if (!PtInRect(&window, cursor)) return false;
  SendMessageW(Hwnd(), WM_MOUSEWHEEL, message->wParam, message->lParam);
  return true;
}

void CScrollWindow::PaintBackground(HDC dc, const RECT& rect) {
  // An owner's background, when there is one, takes the place of the panel.
  if (DrawParentBkg(dc, Hwnd())) return;
  // Without an owner, the list's own panel.
  background_.DrawStretched(dc, rect.right - rect.left, rect.bottom - rect.top);
}

void CScrollWindow::PaintContent(HDC dc, const RECT&) {
  for (Entry& entry : entries_) {
    // Check boxes are child windows and paint themselves.
    if (entry.kind == EntryKind::kObject) entry.object->Draw(dc, 0);
  }
}

bool CScrollWindow::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The render handling gets the first chance at every message.
  if (HandleRenderMessage(message, wParam, lParam, result)) return true;
  *result = 0;
  switch (message) {
    case WM_SIZE:
      UpdateScrollBar();
      // false lets default handling go on after the bar is updated.
      return false;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return true;
    case WM_MOUSEWHEEL:
      OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return true;
    case WM_COMMAND:
      OnCommand(wParam);
      *result = SendMessageW(GetParent(Hwnd()), WM_COMMAND, wParam, lParam);
      return true;
    case WM_DESTROY:
      RemoveMessageFilter(this);
      Clear();
      return false;
    default:
      return false;
  }
}
