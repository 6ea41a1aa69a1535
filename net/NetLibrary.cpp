/*
 * Owns the process-wide binding of the network library. Load unpacks the library from the
 * executable's resources into a freshly created private folder, and Bind takes a given path; under
 * the mutex, whichever runs first binds and keeps its outcome in state_. Each wrapper enters
 * through CCall, which counts calls in flight. ReleaseAtExit is registered with atexit on the
 * first Instance call and skips the clean-up while any call is still inside the library.
 */
#include "net/NetLibrary.h"

#include <cstdlib>

#include "common/FileSystem.h"
#include "common/WorkRoot.h"
#include "common/PrivateFolder.h"
#include "trust/TrustedFile.h"
#include "cabinet/ResourceUnpacker.h"

namespace {

constexpr wchar_t kFolderGuid[] = L"{5D71384B-38EA-4fe7-8C03-64840F939E27}";
constexpr unsigned kLibraryResourceId = 329;
constexpr long kGlobalInitFlags = 2;  // CURL_GLOBAL_WIN32

}  // namespace

std::wstring InstallerTempFolder() {
  const std::wstring root = WorkFolder();
  // Without a work root this returns an empty string, which Load treats as failure.
  return root.empty() ? root : root + kFolderGuid;
}

CNetLibrary& CNetLibrary::Instance() {
  // The instance is allocated and never deleted, so it outlives static destruction; the atexit
  // hook only releases the library.
  static CNetLibrary* const library = [] {
    auto* created = new CNetLibrary();
    std::atexit([] { Instance().ReleaseAtExit(); });
    return created;
  }();
  return *library;
}

void CNetLibrary::ReleaseAtExit() {
  std::lock_guard<std::mutex> lock(mutex_);
  closing_ = true;
  // A worker still inside a transfer keeps the library to the process's end.
  if (state_ != kLoaded || calls_.load() != 0) return;
  if (table_.globalCleanup) table_.globalCleanup();
  table_ = NetLibraryTable{};
  module_.Reset();
  state_ = kFailed;
}

bool CNetLibrary::Load() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second Load or Bind returns the first outcome, so a failure is never retried.
  if (state_ != kNotTried) return state_ == kLoaded;
  const std::wstring folder = InstallerTempFolder();
  // A new private folder every time, in the work root: nobody but the
  // administrators can put a library there for ours to import.
  if (folder.empty() || !RecreatePrivateFolder(folder) ||
      !UnpackResourceInto(nullptr, L"DLL", kLibraryResourceId, folder) ||
      !FileExists(folder + L"\\OrvNetBase.dll")) {
    state_ = kFailed;
    return false;
  }
  return BindLocked(folder + L"\\OrvNetBase.dll");
}

bool CNetLibrary::Bind(const std::wstring& dllPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != kNotTried) return state_ == kLoaded;
  return BindLocked(dllPath);
}

bool CNetLibrary::Usable() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == kLoaded;
}

bool CNetLibrary::BindLocked(const std::wstring& dllPath) {
  // A module already loaded at that path is loaded again with plain LoadLibraryW to take a
  // reference; a module not yet loaded must pass LoadTrustedLibrary.
  HMODULE loaded = GetModuleHandleW(dllPath.c_str());
  module_.Reset(loaded ? LoadLibraryW(dllPath.c_str()) : LoadTrustedLibrary(dllPath));
  auto initLibs = module_.Get() ? reinterpret_cast<InitLibsFn>(reinterpret_cast<void*>(
                                      GetProcAddress(module_.Get(), "InitLibs")))
                                : nullptr;
  table_ = NetLibraryTable{};
  // The size tells InitLibs how much of the table this side knows.
  table_.size = sizeof(table_);
  if (initLibs && initLibs(&table_) >= 0 && GlobalInit(kGlobalInitFlags) == 0) {
    state_ = kLoaded;
    return true;
  }
  // Each failing step (a missing export, a negative InitLibs result or a nonzero global init)
  // leaves state_ at kFailed, with the table emptied and the module released.
  table_ = NetLibraryTable{};
  module_.Reset();
  state_ = kFailed;
  return false;
}

int CNetLibrary::GlobalInit(long flags) {
  CCall call(*this);
  return call.Entered() && table_.globalInit ? table_.globalInit(flags) : curl_result::kFailedInit;
}

void* CNetLibrary::EasyInit() {
  CCall call(*this);
  return call.Entered() && table_.easyInit ? table_.easyInit() : nullptr;
}

void CNetLibrary::EasyCleanup(void* handle) {
  CCall call(*this);
  if (call.Entered() && table_.easyCleanup && handle) table_.easyCleanup(handle);
}

int CNetLibrary::EasyPerform(void* handle) {
  CCall call(*this);
  return call.Entered() && table_.easyPerform ? table_.easyPerform(handle) : curl_result::kFailedInit;
}

void* CNetLibrary::StringListAppend(void* list, const char* text) {
  CCall call(*this);
  return call.Entered() && table_.stringListAppend ? table_.stringListAppend(list, text) : nullptr;
}

void CNetLibrary::StringListFree(void* list) {
  CCall call(*this);
  if (call.Entered() && table_.stringListFree && list) table_.stringListFree(list);
}

void* CNetLibrary::ShareInit() {
  CCall call(*this);
  return call.Entered() && table_.shareInit ? table_.shareInit() : nullptr;
}
