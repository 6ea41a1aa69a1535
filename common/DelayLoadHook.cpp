// Libraries the installer imports that are not among the system's known
// libraries are bound on first use (delay-loaded). The loader would look for
// them by bare name, in the installer's folder first; this hook hands it the
// copy in the system folder instead.
#include <windows.h>

#include <delayimp.h>

#include <string>

#include "common/SystemLibrary.h"

namespace {

FARPROC WINAPI LoadFromSystemFolder(unsigned notice, PDelayLoadInfo info) {
  if (notice != dliNotePreLoadLibrary || !info || !info->szDll) return nullptr;
  std::wstring name;
  for (const char* c = info->szDll; *c; ++c) name += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  HMODULE module = LoadSystemLibrary(name.c_str());
  // Answering nothing would send the loader after the bare name, into the
  // installer's folder. The executable itself exports none of the names
  // asked for, so the binding fails there instead.
  if (!module) module = GetModuleHandleW(nullptr);
  return reinterpret_cast<FARPROC>(module);
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = LoadFromSystemFolder;
}
