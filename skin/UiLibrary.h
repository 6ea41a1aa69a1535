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
#pragma GCC diagnostic pop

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
