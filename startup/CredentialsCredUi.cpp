/*
 * Loads Credui.dll and fills a CredUiApi with the prompt functions that suit the running system's
 * version.
 */
#include "startup/CredentialsCredUi.h"

#include <objbase.h>

#include <string>

#include "startup/OsVersionCheck.h"

namespace {

template <typename Fn>
Fn Resolve(HMODULE module, const char* name) {
  // A failed load leaves every function null, so the prompt calls return -1.
  if (!module) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

CCredUiLibrary::CCredUiLibrary() {
  // From major version 6 on, only the Windows prompt's three functions are resolved and
  // promptClassic stays null; below 6, only promptClassic is set.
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
