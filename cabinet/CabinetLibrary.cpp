/*
 * Loads a cabinet DLL by full path at run time and binds its four FDI entry points. Each wrapper
 * answers null or false while its pointer is unbound, so calls after a failed Load or after Unload
 * fail instead of calling through null.
 */
#include "cabinet/CabinetLibrary.h"

#include "common/SystemLibrary.h"

namespace Cabinet {
namespace {

// GetProcAddress answers a generic function pointer; going through
// void (*)() keeps the cast to the real signature free of warnings.
template <typename Function>
bool Bind(HMODULE module, const char* name, Function* function) {
  const FARPROC address = GetProcAddress(module, name);
  *function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
  // The pointer is written even when null. The && chain in Load stops at the first missing name,
  // and Unload then clears whatever was bound.
  return address != nullptr;
}

}  // namespace

std::wstring CFdiLibrary::SystemPath() {
  const std::wstring folder = SystemFolder();
  // Never the bare name: the search would start in the installer's folder.
  return folder.empty() ? std::wstring() : folder + L"\\Cabinet.dll";
}

bool CFdiLibrary::Load(const std::wstring& path) {
  // A second Load first releases the earlier module and its pointers.
  Unload();
  module_.Reset(path.empty() ? nullptr : LoadLibraryByFullPath(path));
  if (!module_.Get()) return false;
  const bool bound = Bind(module_.Get(), "FDICreate", &create_) &&
                     Bind(module_.Get(), "FDICopy", &copy_) &&
                     Bind(module_.Get(), "FDIIsCabinet", &isCabinet_) &&
                     Bind(module_.Get(), "FDIDestroy", &destroy_);
  if (!bound) Unload();
  return bound;
}

void CFdiLibrary::Unload() {
  create_ = nullptr;
  copy_ = nullptr;
  isCabinet_ = nullptr;
  destroy_ = nullptr;
  module_.Reset();
}

HFDI CFdiLibrary::Create(PFNALLOC alloc, PFNFREE free, PFNOPEN open, PFNREAD read, PFNWRITE write,
                         PFNCLOSE close, PFNSEEK seek, int cpuType, PERF errors) const {
  if (!create_) return nullptr;
  return create_(alloc, free, open, read, write, close, seek, cpuType, errors);
}

bool CFdiLibrary::Copy(HFDI context, char* cabinet, char* folder, PFNFDINOTIFY notify,
                       void* user) const {
  // FDICopy gets 0 for its flags and no decryption callback; `user` comes back to `notify` with
  // each notification.
  return copy_ && copy_(context, cabinet, folder, 0, notify, nullptr, user);
}

bool CFdiLibrary::IsCabinet(HFDI context, INT_PTR file, FDICABINETINFO* info) const {
  return isCabinet_ && isCabinet_(context, file, info);
}

bool CFdiLibrary::Destroy(HFDI context) const { return destroy_ && destroy_(context); }

}  // namespace Cabinet
