/*
 * Builds a parsed layout into a canvas child window of an owner window and turns canvas events
 * into painting, hover and press states, window moves and click callbacks. Controls sit in one
 * flat list, created depth first, so parents come before children and later entries paint over
 * earlier ones; hit testing walks the list backwards for the same reason. Painting goes to an
 * off-screen bitmap through GDI+ and is copied to the canvas in one step. ButtonUp posts
 * kMsgControlClicked to the canvas, and Clicked checks the control again before invoking the
 * advised sink.
 */
#include "components/sites/Document.h"

#include "common/DeviceContext.h"
#include "common/GdiObject.h"
#include "components/sites/Gdiplus.h"
#include "components/sites/Painter.h"
#include "components/sites/Results.h"
#include "components/sites/SkinPackage.h"
#include "components/sites/Theme.h"

namespace sites {

namespace {

constexpr UINT_PTR kSlideTimerBase = 0x5100;
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr WORD kColourBits = 32;
constexpr SHORT kKeyDown = static_cast<SHORT>(0x8000);

// The owner's client area made |width| x |height|.
void FitOwner(HWND owner, int width, int height) {
  // The window size needed for a given client size depends on the owner's styles and menu, so the
  // frame is grown by them before resizing; position and z-order are kept.
  RECT frame = {0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(owner, GWL_STYLE)),
                     GetMenu(owner) != nullptr,
                     static_cast<DWORD>(GetWindowLongW(owner, GWL_EXSTYLE)));
  SetWindowPos(owner, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A top-down 32-bit picture of |width| x |height| for drawing off screen.
HBITMAP OffscreenBitmap(HDC dc, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so its row 0 is the top row, as in canvas
  // coordinates.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = kColourBits;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

}  // namespace

HRESULT CDocument::Create(const Layout& layout, HWND owner, const CTheme& theme,
                          const CSkinPackage& package, CDocument** document) {
  *document = nullptr;
  if (!IsWindow(owner)) return kErrNoWindow;
  // GDI+ starts here, on the UI thread, before the first picture is decoded.
  gp::Api();
  CDocument* built = new CDocument(layout, theme, package);
  built->canvas_ = CreateCanvas(owner, layout.width, layout.height, built);
  // Release ends the half-built document; a last error of zero maps to a success code, so E_FAIL
  // is returned instead.
  if (!built->canvas_) {
    const HRESULT failure = HRESULT_FROM_WIN32(GetLastError());
    built->Release();
    return FAILED(failure) ? failure : E_FAIL;
  }
  FitOwner(owner, layout.width, layout.height);
  *document = built;
  return S_OK;
}

CDocument::CDocument(const Layout& layout, const CTheme& theme, const CSkinPackage& package)
    : images_(layout.images, package),
      width_(layout.width),
      height_(layout.height),
      caption_(layout.caption),
      background_(theme.Find("window", "default").Canvas("normal", kWhite)) {
  AddControls(layout.controls, nullptr, theme);
}

CDocument::~CDocument() {
  DestroyCanvas(canvas_);
  // Detaching first means a control still referenced by a caller no longer reports changes to this
  // document.
  for (CControl* control : controls_) {
    control->Detach();
    control->Release();
  }
  if (sink_) sink_->Release();
}

void CDocument::AddControls(const std::vector<ControlDefinition>& definitions,
                            const CControl* parent, const CTheme& theme) {
  for (const ControlDefinition& definition : definitions) {
    const Style& style = theme.Find(KindName(definition.kind), definition.theme);
    auto* control = new CControl(this, definition, parent, style);
    controls_.push_back(control);
    // Recursing right after push_back keeps every parent ahead of its children in controls_.
    AddControls(definition.children, control, theme);
  }
}

HRESULT CDocument::FindControl(LONG id, ui::IControl** control) {
  if (!control) return E_POINTER;
  *control = Find(id);
  // An unknown id is S_FALSE with a null out pointer, not an error.
  if (!*control) return S_FALSE;
  (*control)->AddRef();
  return S_OK;
}

HRESULT CDocument::Redraw() {
  if (canvas_) RedrawWindow(canvas_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return S_OK;
}

HRESULT CDocument::Advise(IDispatch* sink) {
  // AddRef comes before Release so advising the same sink twice never frees it in between; a null
  // sink just drops the old one.
  if (sink) sink->AddRef();
  if (sink_) sink_->Release();
  sink_ = sink;
  return S_OK;
}

CControl* CDocument::Find(LONG id) const {
  for (CControl* control : controls_) {
    if (control->Id() == id) return control;
  }
  return nullptr;
}

CControl* CDocument::ClickableAt(POINT point) const {
  // Later controls lie above earlier ones.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    CControl* control = *it;
    if (control->Clickable() && control->Shown() && control->Active() &&
        PtInRect(&control->Bounds(), point)) {
      return control;
    }
  }
  return nullptr;
}

ImageState CDocument::StateOf(const CControl& control) const {
  if (!control.Active()) return ImageState::kDisabled;
  // Pressed and still under the mouse shows selected, pressed but dragged off shows hot; any other
  // control under the mouse is hot only while nothing is pressed.
  if (&control == pressed_) return &control == hover_ ? ImageState::kSelected : ImageState::kHot;
  return &control == hover_ && !pressed_ ? ImageState::kHot : ImageState::kNormal;
}

void CDocument::Invalidate(const CControl* control) {
  if (control) Invalidate(control->Bounds());
}

void CDocument::Invalidate(const RECT& area) {
  // FALSE skips erasing the background, since Paint covers the whole area anyway.
  if (canvas_) InvalidateRect(canvas_, &area, FALSE);
}

bool CDocument::HasImage(const std::string& name) const { return images_.Has(name); }

void CDocument::StartSlide(CControl& control, UINT period) {
  if (!canvas_) return;
  for (size_t index = 0; index < controls_.size(); ++index) {
    // The timer id is kSlideTimerBase plus the control's index, which Timer maps back; setting an
    // existing id again restarts that timer.
    if (controls_[index] == &control) SetTimer(canvas_, kSlideTimerBase + index, period, nullptr);
  }
}

void CDocument::Paint(HDC dc) {
  const CCreatedDc memory(CreateCompatibleDC(dc));
  const CGdiObject<HBITMAP> bitmap(OffscreenBitmap(dc, width_, height_));
  // If either the memory DC or the bitmap cannot be made, nothing is painted this time.
  if (!memory.Valid() || !bitmap.Valid()) return;
  const CSelection selected(memory.Get(), bitmap.Get());
  const RECT all = {0, 0, width_, height_};
  gp::Graphics* raw = nullptr;
  // This fails with kUnavailable when the GDI+ entry could not be bound.
  if (gp::Call(gp::Api().GdipCreateFromHDC, memory.Get(), &raw) == gp::kOk) {
    const gp::CGraphics graphics(raw);
    CPainter painter(raw, images_);
    painter.Fill(all, background_);
    for (const CControl* control : controls_) {
      // Controls hidden themselves or under a hidden parent are skipped.
      if (control->Shown()) painter.Draw(*control, StateOf(*control));
    }
  } else {
    // Without GDI+ the window is at least clean.
    FillRect(memory.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  BitBlt(dc, 0, 0, width_, height_, memory.Get(), 0, 0, SRCCOPY);
}

void CDocument::MouseMove(POINT point) {
  CControl* now = ClickableAt(point);
  // Only the old and new hover controls are redrawn, and nothing at all when the hover is
  // unchanged.
  if (now == hover_) return;
  Invalidate(hover_);
  Invalidate(now);
  hover_ = now;
}

void CDocument::MouseLeave() {
  Invalidate(hover_);
  hover_ = nullptr;
}

void CDocument::ButtonDown(POINT point) {
  pressed_ = ClickableAt(point);
  // Pressing also sets the hover, so the pressed control first shows as selected.
  hover_ = pressed_;
  if (pressed_) {
    Invalidate(pressed_);
    return;
  }
  // Only a real press moves the window: a posted one would leave the
  // system's move loop waiting for a release that never comes.
  if (point.y < caption_ && (GetKeyState(VK_LBUTTON) & kKeyDown) != 0) MoveWindowByCaption();
}

void CDocument::ButtonUp(POINT point) {
  CControl* released = pressed_;
  pressed_ = nullptr;
  if (!released) return;
  Invalidate(released);
  // The click counts only when the button is released over the same control, so dragging off
  // cancels it; the id travels in lParam.
  if (canvas_ && ClickableAt(point) == released) {
    PostMessageW(canvas_, kMsgControlClicked, 0, released->Id());
  }
}

bool CDocument::HandAt(POINT point) const {
  const CControl* control = ClickableAt(point);
  // True only for clickable controls other than buttons, for example a picture with click set.
  return control && control->Kind() != ControlKind::kButton;
}

void CDocument::MoveWindowByCaption() {
  // The window moves with the mouse as if its title bar were held.
  ReleaseCapture();
  const HWND window = GetAncestor(canvas_, GA_ROOT);
  // The screen position of the current message is what WM_NCLBUTTONDOWN expects in lParam.
  const DWORD position = GetMessagePos();
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(position));
}

void CDocument::Timer(UINT_PTR id) {
  const UINT_PTR index = id - kSlideTimerBase;
  // Ids below the base are rejected before the index is used; a control whose slide has ended gets
  // its timer killed.
  if (id < kSlideTimerBase || index >= controls_.size()) return;
  if (!controls_[index]->StepSlide()) KillTimer(canvas_, id);
}

void CDocument::Clicked(LONG id) {
  const CControl* control = Find(id);
  // It may have been hidden or disabled since the button went up.
  if (!control || !control->Shown() || !control->Active() || !sink_) return;
  VARIANTARG arguments[2];
  // Last argument first: the call reads (WM_COMMAND, id).
  VariantInit(&arguments[0]);
  arguments[0].vt = VT_I4;
  arguments[0].lVal = id;
  VariantInit(&arguments[1]);
  arguments[1].vt = VT_I4;
  arguments[1].lVal = WM_COMMAND;
  // Two positional arguments and no named ones.
  DISPPARAMS parameters = {arguments, nullptr, 2, 0};
  // The sink may let the document go; both stay alive for the call.
  AddRef();
  IDispatch* sink = sink_;
  sink->AddRef();
  sink->Invoke(ui::kSiteEventCommand, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
               nullptr, nullptr, nullptr);
  sink->Release();
  Release();
}

void CDocument::CanvasGone() {
  // With the canvas gone, hover and press are cleared so later events hold no stale controls, and
  // Invalidate, Redraw and StartSlide do nothing.
  canvas_ = nullptr;
  hover_ = nullptr;
  pressed_ = nullptr;
}

}  // namespace sites
