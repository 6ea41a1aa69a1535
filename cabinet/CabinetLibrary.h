#pragma once

#include <windows.h>
#include <fdi.h>

#include <string>

#include "common/Module.h"

namespace Cabinet {

// The File Decompression Interface of a cabinet DLL, loaded at run time.
class CFdiLibrary {
 public:
  // "<system folder>\Cabinet.dll".
  static std::wstring SystemPath();

  // Loads the DLL and binds FDICreate, FDICopy, FDIIsCabinet and FDIDestroy;
  // false (and nothing loaded) when the DLL or an entry point is missing.
  bool Load(const std::wstring& path);
  void Unload();
  bool Loaded() const { return create_ != nullptr; }

  HFDI Create(PFNALLOC alloc, PFNFREE free, PFNOPEN open, PFNREAD read, PFNWRITE write,
              PFNCLOSE close, PFNSEEK seek, int cpuType, PERF errors) const;
  bool Copy(HFDI context, char* cabinet, char* folder, PFNFDINOTIFY notify, void* user) const;
  bool IsCabinet(HFDI context, INT_PTR file, FDICABINETINFO* info) const;
  bool Destroy(HFDI context) const;

 private:
  CModule module_;
  decltype(&::FDICreate) create_ = nullptr;
  decltype(&::FDICopy) copy_ = nullptr;
  decltype(&::FDIIsCabinet) isCabinet_ = nullptr;
  decltype(&::FDIDestroy) destroy_ = nullptr;
};

}  // namespace Cabinet
