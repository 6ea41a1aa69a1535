// Libraries the installer, or a component it carries, imports that are not
// among the system's known libraries are bound on first use (delay-loaded).
// The loader would look for them by bare name, in the program's folder or
// the component's first; this hook hands it the copy in the system folder
// instead. Each program or component has its own copy of the hook.
#include <windows.h>

#include <delayimp.h>

#include "common/SystemLibrary.h"

namespace {

FARPROC WINAPI LoadFromSystemFolder(unsigned notice, PDelayLoadInfo info) {
  if (notice != dliNotePreLoadLibrary || !info || !info->szDll) return nullptr;
  wchar_t name[MAX_PATH] = {};
  size_t length = 0;
  for (; info->szDll[length] && length + 1 < MAX_PATH; ++length) {
    name[length] = static_cast<wchar_t>(static_cast<unsigned char>(info->szDll[length]));
  }
  HMODULE module = info->szDll[length] ? nullptr : LoadSystemLibrary(name);
  // Answering nothing would send the loader after the bare name, into the
  // program's or the component's folder. The executable itself exports none
  // of the names asked for, so the binding fails there instead.
  if (!module) module = GetModuleHandleW(nullptr);
  return reinterpret_cast<FARPROC>(module);
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = LoadFromSystemFolder;
}
