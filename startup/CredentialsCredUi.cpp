#include "startup/CredentialsCredUi.h"

#include <objbase.h>

#include <string>

#include "startup/OsVersionCheck.h"

namespace {

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

template <typename Fn>
Fn Resolve(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool HasSafeDllSearch() {
  const HMODULE kernel = GetModuleHandleW(L"Kernel32.dll");
  return kernel && GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, n < MAX_PATH ? n : 0);
}

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HasSafeDllSearch()) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const std::wstring folder = SystemFolder();
  if (folder.empty()) return nullptr;
  return LoadLibraryW((folder + L"\\" + name).c_str());
}

CCredUiLibrary::CCredUiLibrary() {
  api_.windowsPrompt = QueryReportedOsVersion().major >= 6;
  api_.free = CoTaskMemFree;
  module_.Reset(LoadSystemLibrary(L"Credui.dll"));
  const HMODULE module = module_.Get();
  if (api_.windowsPrompt) {
    api_.pack = Resolve<PackFn>(module, "CredPackAuthenticationBufferW");
    api_.unpack = Resolve<UnpackFn>(module, "CredUnPackAuthenticationBufferW");
    api_.promptWindows = Resolve<PromptWindowsFn>(module, "CredUIPromptForWindowsCredentialsW");
    return;
  }
  api_.promptClassic = Resolve<PromptClassicFn>(module, "CredUIPromptForCredentialsW");
}
