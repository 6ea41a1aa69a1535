#pragma once

#include <windows.h>

#include "common/ScopedHandle.h"

// A module handle from LoadLibrary or LoadLibraryEx.
struct ModuleTraits {
  using Type = HMODULE;
  static HMODULE None() { return nullptr; }
  static bool IsValid(HMODULE module) { return module != nullptr; }
  static void Close(HMODULE module) { FreeLibrary(module); }
};

using CModule = CScopedHandle<ModuleTraits>;
