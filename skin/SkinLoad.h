#pragma once

#include <string>

// Hands the unpacked skin to the UI library it carries: the themes folder
// becomes the current folder, "sites.dll" is loaded once it passes the
// trusted-file gate, its root object is made and its skin manager given the
// theme description and the skin package. False at the first step that
// fails; the wizard does not depend on it.
bool LoadSkinIntoUiLibrary();

#include <windows.h>

#include "common/ComPtr.h"
#include "skin/UiLibrary.h"

// A layout built by the UI library into a window: what the window keeps
// while it shows the layout.
struct UiView {
  CComPtr<ui::IDocument> document;
  CComPtr<ui::IBuilder> builder;
  CComPtr<ui::IHost> host;
};

// Whether the UI library took the skin (LoadSkinIntoUiLibrary succeeded).
bool IsUiLibraryReady();

// Builds the layout |layoutPath| into |owner|: a builder makes the
// document, a host opens the layout, and the root's window list learns of
// the window. False (and |view| left empty) at the first step that fails.
bool CreateView(const std::wstring& layoutPath, HWND owner, UiView* view);
