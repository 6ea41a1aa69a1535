#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

// What the installer asks of the UI library the skin cabinet carries
// ("sites.dll"): a class factory for its root object, the skin manager that
// takes the theme description and the skin package, and the main-thread
// object it must be attached to. Only the methods the installer calls are
// named; the others keep their places.
namespace ui {

// {58E1F4B8-8BD3-4AA0-BBE8-5E46AC01A0CE}
inline constexpr CLSID kRootClass = {
    0x58E1F4B8, 0x8BD3, 0x4AA0, {0xBB, 0xE8, 0x5E, 0x46, 0xAC, 0x01, 0xA0, 0xCE}};
// {3EF72492-42FE-427D-9639-5FDA57070B0F}
inline constexpr IID kRootInterface = {
    0x3EF72492, 0x42FE, 0x427D, {0x96, 0x39, 0x5F, 0xDA, 0x57, 0x07, 0x0B, 0x0F}};
// {6E28C493-DF21-48CA-A750-DE70664AB213}
inline constexpr IID kSkinManagerInterface = {
    0x6E28C493, 0xDF21, 0x48CA, {0xA7, 0x50, 0xDE, 0x70, 0x66, 0x4A, 0xB2, 0x13}};

// COM objects end through Release, never through delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class IRoot : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetWindowList(IUnknown** list) = 0;     // sixth
  virtual HRESULT STDMETHODCALLTYPE GetSkinManager(IUnknown** manager) = 0;  // seventh

 protected:
  ~IRoot() = default;
};

class ISkinManager : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE LoadTheme(BSTR themePath) = 0;      // fourth
  virtual HRESULT STDMETHODCALLTYPE LoadPackage(BSTR packagePath) = 0;  // fifth

 protected:
  ~ISkinManager() = default;
};

// A built layout: its controls by numeric id, a full redraw, and the events
// of its controls delivered to a sink (Isite_events, event 1: a window
// message and its wParam, e.g. WM_COMMAND with the control's id).
class IControl;
class IDocument : public IUnknown {
 public:
  // S_FALSE and null when the layout has no control |id|.
  virtual HRESULT STDMETHODCALLTYPE FindControl(LONG id, IControl** control) = 0;  // fourth
  virtual HRESULT STDMETHODCALLTYPE Redraw() = 0;                                  // fifth
  // |sink| answers QueryInterface for kSiteEventsInterface; null stops events.
  virtual HRESULT STDMETHODCALLTYPE Advise(IDispatch* sink) = 0;                   // sixth

 protected:
  ~IDocument() = default;
};

// One control of a built layout. Visibility and the enabled state are the
// style bits kStyleVisible and kStyleDisabled; every change redraws.
class IControl : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE SetVisible(BOOL visible) = 0;       // fourth
  virtual HRESULT STDMETHODCALLTYPE SetEnabled(BOOL enabled) = 0;       // fifth
  virtual HRESULT STDMETHODCALLTYPE SetText(BSTR text) = 0;             // sixth
  virtual HRESULT STDMETHODCALLTYPE GetText(BSTR* text) = 0;            // seventh
  // A picture control shows the layout's image |name|.
  virtual HRESULT STDMETHODCALLTYPE SetPicture(BSTR name) = 0;          // eighth
  // A progress bar's value (0 to its range's top).
  virtual HRESULT STDMETHODCALLTYPE SetProgress(LONG value) = 0;        // ninth
  virtual HRESULT STDMETHODCALLTYPE GetStyle(LONG* style) = 0;          // tenth
  // A picture control's animation: |kind| 10005 slides between its images
  // in |step|-millisecond steps. After it, each SetPicture slides the named
  // image in over the one shown; before it, SetPicture swaps at once.
  virtual HRESULT STDMETHODCALLTYPE Animate(LONG kind, LONG step) = 0;  // eleventh

 protected:
  ~IControl() = default;
};

inline constexpr LONG kStyleVisible = 0x10000000;
inline constexpr LONG kStyleDisabled = 0x00000400;
inline constexpr LONG kAnimateSlide = 10005;

// Builds a layout file into an owner window (class kBuilderClass).
class IBuilder : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  // The layout |layoutPath| (a member name of the loaded skin package, or
  // a path whose file name is one) built into |owner|.
  virtual HRESULT STDMETHODCALLTYPE Build(BSTR layoutPath, HWND owner, LONG flags,
                                          IDocument** document) = 0;  // eighth

 protected:
  ~IBuilder() = default;
};

// What hosts a built layout (class kHostClass).
class IHost : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
  virtual HRESULT STDMETHODCALLTYPE Open(LONG flags, BSTR layoutPath) = 0;  // thirteenth

 protected:
  ~IHost() = default;
};

// The root's list of windows that show layouts (the root's sixth method).
class IWindowList : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
  virtual HRESULT STDMETHODCALLTYPE Add(HWND owner, IUnknown* host) = 0;  // fourteenth

 protected:
  ~IWindowList() = default;
};
#pragma GCC diagnostic pop

// {36D87C72-B695-4A0D-94A1-D33C385475CA}
inline constexpr CLSID kBuilderClass = {
    0x36D87C72, 0xB695, 0x4A0D, {0x94, 0xA1, 0xD3, 0x3C, 0x38, 0x54, 0x75, 0xCA}};
// {14F35D78-373D-4321-B075-8053FFEB6976}
inline constexpr IID kBuilderInterface = {
    0x14F35D78, 0x373D, 0x4321, {0xB0, 0x75, 0x80, 0x53, 0xFF, 0xEB, 0x69, 0x76}};
// {2687326B-85E5-47C0-8261-59ED94511B7B}
inline constexpr CLSID kHostClass = {
    0x2687326B, 0x85E5, 0x47C0, {0x82, 0x61, 0x59, 0xED, 0x94, 0x51, 0x1B, 0x7B}};
// {27CA8633-8455-457E-918F-EE6723BF6705}
inline constexpr IID kHostInterface = {
    0x27CA8633, 0x8455, 0x457E, {0x91, 0x8F, 0xEE, 0x67, 0x23, 0xBF, 0x67, 0x05}};
// The event sink's dispatch interface, Isite_events:
// {186A8A2B-8AA1-4243-A4EC-D6081C0BFC67}. Event 1 (DISPID 1) carries two
// VT_I4 arguments, in call order: the window message and its wParam.
inline constexpr IID kSiteEventsInterface = {
    0x186A8A2B, 0x8AA1, 0x4243, {0xA4, 0xEC, 0xD6, 0x08, 0x1C, 0x0B, 0xFC, 0x67}};
inline constexpr DISPID kSiteEventCommand = 1;
#pragma GCC diagnostic pop

// The library's own interfaces answer QueryInterface for these as well.
// {F1CF33C4-C6FC-4A1F-AAB4-1F60593758DB}
inline constexpr IID kDocumentInterface = {
    0xF1CF33C4, 0xC6FC, 0x4A1F, {0xAA, 0xB4, 0x1F, 0x60, 0x59, 0x37, 0x58, 0xDB}};
// {EC8068A4-62CA-4FEA-971E-3A3E36185449}
inline constexpr IID kControlInterface = {
    0xEC8068A4, 0x62CA, 0x4FEA, {0x97, 0x1E, 0x3A, 0x3E, 0x36, 0x18, 0x54, 0x49}};
// {C6129DA5-124A-4573-96ED-9F98EBCB6EC6}
inline constexpr IID kWindowListInterface = {
    0xC6129DA5, 0x124A, 0x4573, {0x96, 0xED, 0x9F, 0x98, 0xEB, 0xCB, 0x6E, 0xC6}};

// The library's main-thread object (export GetMainThreadClub).
class IMainThreadClub {
 public:
  virtual void STDMETHODCALLTYPE Attach() = 0;  // first

 protected:
  ~IMainThreadClub() = default;
};

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using GetMainThreadClubFn = IMainThreadClub*(STDAPICALLTYPE*)();

}  // namespace ui
